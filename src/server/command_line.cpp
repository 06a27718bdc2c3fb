// src/server/command_line.cpp: parsing of the server's command line.
//
// Options come as "--name VALUE" or "--name=VALUE", after the subcommand. Layer: server.
#include "server/command_line.h"

#include "platform/value/ascii.h"

#include <charconv>

namespace server {

namespace {

// Reads the text as a signed int with std::from_chars, which skips no blanks and takes no leading
// plus sign, so " 80" and "+80" are refused; 0 is accepted.
int ReadPort(const std::string& text) {
  int port = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, port);
  // Each test catches a different input: "99999999999" overflows int and sets error, "80a" stops
  // before the end, "-1" and "65536" parse but fall outside the range.
  if (text.empty() || error != std::errc() || stop != end || port < 0 || port > 65535) {
    throw CommandLineError("--port needs a port number from 0 to 65535, not \"" + text + "\"");
  }
  return port;
}

// The value of a switch written "--name=VALUE": yes/true/1 or no/false/0, in any letter case.
bool ReadSwitch(const std::string& option, const std::string& text) {
  const std::string lower = platform::AsciiLower(text);
  if (lower == "yes" || lower == "true" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "0") return false;
  throw CommandLineError(option + " takes yes or no, not \"" + text + "\"");
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h" || argument == "help"; }

}  // namespace

// Takes the subcommand first, because it decides which options are known, then walks the rest from
// left to right; an option given twice keeps its last value.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  if (arguments.empty()) throw CommandLineError("a subcommand is needed");
  const std::string& name = arguments.front();
  // The result still holds its default, kHelp, and later arguments are not looked at.
  if (IsHelp(name)) return line;
  if (name == "serve") {
    line.subcommand = Subcommand::kServe;
  } else if (name == "init") {
    line.subcommand = Subcommand::kInit;
  } else if (name == "admin-password") {
    line.subcommand = Subcommand::kAdminPassword;
  } else {
    throw CommandLineError("unknown subcommand \"" + name + "\"");
  }
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    if (IsHelp(option)) {
      // Help replaces the subcommand already read, but a bad option before it has already raised
      // its error.
      line.subcommand = Subcommand::kHelp;
      return line;
    }
    std::optional<std::string> value;
    // Splits at the first equals sign, so "--site=a=b" gives the value "a=b". An absent value
    // means none was attached, while "--site=" gives an empty one.
    if (const auto equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.resize(equals);
    }
    // Handled before values are fetched, so --force never consumes the next argument: in "--force
    // no" the "no" is then refused as an unknown option.
    if (option == "--force" && line.subcommand == Subcommand::kInit) {
      line.force = value ? ReadSwitch(option, *value) : true;
      continue;
    }
    const bool known =
        option == "--config" || option == "--site" || (option == "--port" && line.subcommand == Subcommand::kServe);
    if (!known) throw CommandLineError("unknown option \"" + option + "\" for " + name);
    if (!value) {
      if (i + 1 >= arguments.size()) throw CommandLineError(option + " needs a value");
      // Advancing i keeps the loop from reading the value as an option, so "--site help" names a
      // folder.
      value = arguments[++i];
    }
    if (value->empty()) throw CommandLineError(option + " needs a value");
    if (option == "--config") {
      line.config_file = *value;
    } else if (option == "--site") {
      line.site_dir = *value;
    } else {
      line.port = ReadPort(*value);
    }
  }
  return line;
}

std::string UsageText() {
  // The std::string lets + join the const char* default file name; two plain literals cannot be
  // added.
  return std::string(
             "Usage: pelko SUBCOMMAND [options]\n"
             "\n"
             "Subcommands:\n"
             "  serve            serve the site over HTTP; prints \"listening on http://ADDRESS:PORT/\"\n"
             "  init             create the site's database, and the settings file when it is missing\n"
             "  admin-password   read a new administrator password from standard input and store its hash\n"
             "\n"
             "Options (every subcommand):\n"
             "  --config FILE    the installation settings file (default: ") +
         kDefaultConfigFile +
         " in the current folder)\n"
         "  --site DIR       the page folder (default: the settings' site_dir)\n"
         "Options (serve):\n"
         "  --port N         the port to listen on (default: the settings' port)\n"
         "Options (init):\n"
         "  --force[=yes|no] replace an existing database with a new one\n"
         "\n"
         "  --help           this text\n";
}

}  // namespace server
