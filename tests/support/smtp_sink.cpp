// tests/support/smtp_sink.cpp: starting and stopping the loopback SMTP server; reading its mails.
//
// The server runs as a child process; its first output line gives the port. Test support only.
#include "support/smtp_sink.h"
#include "platform/value/ascii.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Runs a Python SMTP server as a child process and turns the files it leaves in a temporary folder
// into mail records. The constructor learns the port through a pipe; after that, test and server
// exchange files in the folder: SetMode and SetLoginDelay write control files, while Messages and
// AuthLog read the folder afresh on each call. WaitForMessages polls Messages until enough mails
// are there. The other helpers give tests a port that stays silent, a port without a listener, and
// one pass of the mail queue worker.
extern char** environ;

namespace testing_support {
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as "", so callers see a missing file as an empty one.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads "PORT <n>" from the child's output within a few seconds.
int ReadPort(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (line.find('\n') == std::string::npos) {
    // Recomputed each round, so that output arriving in small pieces cannot stretch the total wait
    // beyond the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return 0;
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // Zero bytes means the child closed its output before a full line came; 0 is the failure value
    // the constructor checks for.
    if (n <= 0) return 0;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  if (!line.starts_with("PORT ")) return 0;
  return std::atoi(line.c_str() + 5);
}

}  // namespace

TempDir::TempDir(std::string_view prefix) {
  // mkdtemp replaces the six X in place, so this must be a writable string; afterwards it holds
  // the real folder name.
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temp folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string ReceivedMail::Head() const {
  const auto end = raw.find("\r\n\r\n");
  // Keeps the line end of the last header but not the empty line: "A: 1\r\n\r\nhi" has end 4 and
  // gives "A: 1\r\n". Without an empty line the whole message counts as head.
  return end == std::string::npos ? raw : raw.substr(0, end + 2);
}

std::string ReceivedMail::Header(std::string_view name) const {
  const std::string head = Head();
  const std::string wanted = platform::AsciiLower(name) + ":";
  std::string value;
  bool in_header = false;
  std::istringstream lines(head);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line starting with a blank or tab continues the header before it. Its leading blank stays,
    // so "Subject: a" followed by " b" gives "a b".
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (in_header) value += line;
      continue;
    }
    // The next unfolded line ends the value, so the first of several headers with the same name
    // wins.
    if (in_header) break;
    if (platform::AsciiLower(line).starts_with(wanted)) {
      in_header = true;
      value = line.substr(wanted.size());
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    }
  }
  return value;
}

bool ReceivedMail::HasHeader(std::string_view name) const {
  // The newline put before both name and head ties the match to a line start: "To" is not found
  // inside "Reply-To:", yet the very first header still matches.
  const std::string wanted = "\n" + platform::AsciiLower(name) + ":";
  return ("\n" + platform::AsciiLower(Head())).find(wanted) != std::string::npos;
}

SmtpSink::SmtpSink(Options options) : dir_("smtp-sink") {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> args = {"/usr/bin/python3", std::string(SOURCE_DIR) + "/tests/support/smtp_sink.py", "--dir",
                                   dir_.Path().string()};
  if (!options.username.empty()) {
    args.insert(args.end(), {"--user", options.username, "--password", options.password});
  }
  // These pointers refer to the strings in args, which must stay unchanged until the spawn is
  // done.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added, so the pipe is copied to stdout before its
  // original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  const std::string log = (dir_.Path() / "sink.log").string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (rc != 0) {
    ::close(pipe_fds[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start /usr/bin/python3 for the SMTP sink");
  }
  // The parent's write end is closed by now; left open, it would hide the end of output when the
  // child dies, and ReadPort would wait out its deadline.
  port_ = ReadPort(pipe_fds[0]);
  ::close(pipe_fds[0]);
  // The destructor does not run when the constructor throws, so the child must be killed and
  // reaped here; dir_ is already built and removes its folder itself.
  if (port_ <= 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("the SMTP sink did not start (is python3-aiosmtpd installed?)");
  }
}

// Waiting for the child's exit comes before dir_ is destroyed, so the server no longer writes into
// the folder while it is being removed.
SmtpSink::~SmtpSink() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

void SmtpSink::SetMode(Mode mode) {
  const char* text = mode == Mode::kRefuse ? "refuse" : mode == Mode::kDefer ? "defer" : "accept";
  std::ofstream(dir_.Path() / "mode") << text << "\n";
}

void SmtpSink::SetLoginDelay(std::chrono::milliseconds delay) {
  const fs::path work = dir_.Path() / ".login_delay_ms.tmp";
  std::ofstream(work) << delay.count() << "\n";
  fs::rename(work, dir_.Path() / "login_delay_ms");  // the server never reads half of it
}

std::vector<ReceivedMail> SmtpSink::Messages() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    if (entry.path().extension() == ".eml" && !entry.path().filename().string().starts_with(".")) {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no defined order; the order of the mails rests on the file names
  // sorting by arrival.
  std::sort(files.begin(), files.end());
  std::vector<ReceivedMail> mails;
  for (const auto& file : files) {
    ReceivedMail mail;
    mail.raw = ReadFile(file);
    std::istringstream envelope(ReadFile(fs::path(file).replace_extension(".envelope")));
    for (std::string line; std::getline(envelope, line);) {
      if (line.starts_with("MAIL FROM:")) mail.mail_from = line.substr(10);
      if (line.starts_with("RCPT TO:")) mail.rcpt_to.push_back(line.substr(8));
    }
    const std::string decoded = ReadFile(fs::path(file).replace_extension(".decoded"));
    // The first empty line parts the decoded headers from the body. If there is none, everything
    // is read as headers and the body stays empty.
    const auto split = decoded.find("\n\n");
    std::istringstream head(decoded.substr(0, split));
    for (std::string line; std::getline(head, line);) {
      const auto colon = line.find(": ");
      if (colon == std::string::npos) continue;
      const std::string key = line.substr(0, colon);
      const std::string value = line.substr(colon + 2);
      if (key == "Subject") mail.subject = value;
      if (key == "From") mail.from = value;
      if (key == "To") mail.to = value;
      if (key == "Cc") mail.cc = value;
      if (key == "Reply-To") mail.reply_to = value;
    }
    if (split != std::string::npos) mail.body = decoded.substr(split + 2);
    if (mail.body.ends_with("\n")) mail.body.pop_back();
    mails.push_back(std::move(mail));
  }
  return mails;
}

bool SmtpSink::WaitForMessages(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Messages().size() < count) {
    // Checked after counting, so even a zero timeout looks at the folder once.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::vector<std::string> SmtpSink::AuthLog() const {
  std::vector<std::string> lines;
  std::istringstream log(ReadFile(dir_.Path() / "auth.log"));
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

// The kernel completes connections into the listen queue without an accept call, so a client
// connects and then waits for a greeting.
SilentServer::SilentServer() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  // The port stays 0, which lets the kernel choose a free one; getsockname then reads the choice
  // back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd_);
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::close(fd_);
}

int UnusedPort() {
  // A port just released by a bound (not listening) socket: nothing listens there.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

platform::mail::QueuePassResult SendQueuedMails(const std::filesystem::path& queue_dir, const std::string& secret_key,
                                                int local_relay_port) {
  platform::mail::SmtpQueueWorkerOptions options;
  options.queue_dir = queue_dir;
  options.secret_key = secret_key;
  options.local_relay_port = local_relay_port;
  return platform::mail::SmtpQueueWorker(options).RunOnce();
}

}  // namespace testing_support
