// src/frame/frame_connection.cpp: sign-in guard, connection, cache headers, settings row and the
// skin's page prefix and postfix.
//
// LoginGuard, DbConnect, NoCacheHeaders, SkinSelect, UrlPrefix, UrlPostfix, SkinClose, DbClose.
// The prefix and postfix are trapped regions: a failing statement is skipped and the page goes
// on. Layer: frame (Pelko).
#include "frame/frame.h"

#include <span>
#include <vector>

#include "frame/counted_read.h"
#include "frame/frame_cache.h"
#include "frame/frame_host.h"
#include "frame/installation.h"
#include "frame/kept_prefixes.h"
#include "frame/missing_row.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/date_text.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

constexpr std::string_view kNoSkinMessage =
    "<font color=#FF0000><b>Reservation.mdb - Table Program_Settings: Field SKIN_SELECTED is not set for any "
    "skin!</b></font><br>";

// True as the session stores it: a Boolean true or the number -1; anything else is false.
bool IsTrueOrMinusOne(const vb::Variant& value) {
  if (value.Type() == vb::VarType::Boolean) return value.BoolValue();
  if (value.IsNumber()) return vb::CDbl(value) == -1.0;
  return false;
}

// Raises MissingRow naming the first of `rows` that is missing: a table that holds no row, or,
// for numbered rows, one that lacks one of the numbers 1..count. Rows found present at the counter
// that `counters` (the request's snapshot, if any) confirms are not looked for again; the others
// in one statement, one column each (the table and key names are constants of the rows).
void CheckRequired(db::Connection& connection, std::span<const RequiredRow> rows, const CounterSnapshot* counters) {
  FrameCache& cache = FrameCache::Of(connection);
  std::vector<const RequiredRow*> sought;
  for (const RequiredRow& row : rows) {
    if (counters == nullptr || !counters->Confirms(connection, row.Counter(), cache.RowsFoundAt(row.Row()))) {
      sought.push_back(&row);
    }
  }
  if (sought.empty()) return;
  std::string sql = "SELECT ";
  std::vector<vb::Variant> counts;
  for (const RequiredRow* row : sought) {
    if (row != sought.front()) sql += ", ";
    const std::string table(row->Table());
    if (row->Key().empty()) {
      sql += "EXISTS (SELECT 1 FROM " + table + ")";
    } else {
      const std::string key(row->Key());
      sql += "(SELECT count(DISTINCT " + key + ") FROM " + table + " WHERE " + key + " BETWEEN 1 AND ?) = ?";
      counts.emplace_back(row->Count());
      counts.emplace_back(row->Count());
    }
  }
  db::Recordset found = connection.ExecuteWith(sql, counts);
  for (std::size_t i = 0; i < sought.size(); ++i) {
    if (!vb::CBool(found.Field(static_cast<int>(i)))) throw MissingRow(sought[i]->Row());
  }
  if (counters == nullptr) return;
  for (const RequiredRow* row : sought) {
    if (const std::optional<long long> counter = counters->Value(row->Counter())) cache.RowsFound(row->Row(), *counter);
  }
}

}  // namespace

void Frame::LoginGuard() {
  if (!IsTrueOrMinusOne(HeldSessionValue(SessionField::kIsLoggedIn))) frame_host::Response().Redirect("loggedout.asp");
}

void Frame::DbConnect(std::string_view database) {
  constexpr std::string_view kDriver = ";Driver={Microsoft Access Driver (*.mdb)};";
  const std::string path = MapPath(database);
  ConnectionText.clear();
  ConnectionText.reserve(4 + path.size() + kDriver.size());
  ConnectionText.append("DBQ=").append(path).append(kDriver);
  auto connection = std::make_unique<db::Connection>();
  connection->Open(ConnectionText);
  connection_ = std::move(connection);
  counters_.reset();
  counters_read_ = false;
  if (!required_rows_.empty()) CheckRequired(*connection_, required_rows_, KeptCounters());
}

void Frame::RequireAtConnect(const RequiredRow& row) {
  required_rows_.push_back(row);
  if (connection_ && connection_->IsOpen()) {
    CheckRequired(*connection_, std::span<const RequiredRow>(&row, 1), KeptCounters());
  }
}

const CounterSnapshot* Frame::KeptCounters() {
  if (!counters_read_) {
    counters_ = FrameCache::Of(Connection()).Counters(Connection());
    counters_read_ = true;
  }
  return counters_ ? &*counters_ : nullptr;
}

void Frame::NoCacheHeaders() {
  host::Response& response = frame_host::Response();
  response.AddHeader("expires", "0");
  response.AddHeader("pragma", "no-cache");
  response.AddHeader("cache-control", "no-cache");
}

void Frame::NoStoreHeaders() {
  host::Response& response = frame_host::Response();
  response.AddHeader("expires", "0");
  response.AddHeader("pragma", "no-cache");
  response.AddHeader("cache-control", "no-store");
}

void Frame::SkinSelect() {
  if (DbUpgradePending == "true") return;
  ReadSettings();
  if (!settings_) Out.Markup(StoredMarkup::Kept(kNoSkinMessage));
}

void Frame::ReadSettings() {
  db::Connection& connection = Connection();
  settings_ = FrameCache::Of(connection).SelectedSettings(connection, KeptCounters(), &settings_at_);
  if (!settings_) return;
  // Date texts the pages build are read back in the order the settings row names.
  const vb::Variant& english = settings_->Field("English_Date_Format");
  connection.SetDateOrder(vb::DateOrderFor(IsYes(english)));
}

// The prefix or postfix: a trapped region in which each failing statement is skipped; a test
// whose evaluation fails runs its statements as if it had been met. Markup from another server
// never stands in a page that takes a password, and comes only from the sites the installation
// allows, fetched at most once per interval (kept_prefixes.h).
void Frame::FetchInto(std::string_view column, bool switch_buffering_on) {
  if (CurrentPageRow().takes_password || !connection_) return;
  // The settings row first: a skin without an address (nearly every one) costs no copy of the
  // installation's values.
  bool has_address = true;
  try {
    has_address = !vb::IsBlank(SettingValue(column).ToText());
  } catch (const std::exception&) {
    has_address = true;
  }
  if (!has_address) return;
  const Installation installation = CurrentInstallation();
  if (installation.page_prefix_origins.empty()) return;
  if (switch_buffering_on) {
    try {
      frame_host::Response().SetBuffer(true);
    } catch (const std::exception&) {
    }
  }
  try {
    // Trimmed as the test above reads it: blanks typed around an address do not make it fail.
    const std::string address = TrimBlanks(SettingValue(column).ToText());
    const PrefixRules rules{installation.page_prefix_origins,
                            std::chrono::seconds(installation.page_prefix_interval_seconds),
                            installation.http_fetch_timeout_seconds};
    const std::string answer = db::SharedWithFile<KeptPrefixes>(*connection_).Answer(address, rules);
    Out.Markup(StoredMarkup::Owned(vb::Variant(answer)));  // the prefix or postfix page the settings name
  } catch (const std::exception&) {
  }
}

void Frame::UrlPrefix() { FetchInto("URL_Prefix", true); }

void Frame::UrlPostfix() { FetchInto("URL_Postfix", false); }

void Frame::SkinClose() {
  if (DbUpgradePending != "true") {
    if (!settings_) {
      throw vb::RuntimeError(vb::kErrObjectRequired, "Object required: no settings row is open to close");
    }
    settings_ = {};
  }
  DbUpgradePending = "false";
}

void Frame::DbClose() {
  if (!connection_) throw vb::RuntimeError(vb::kErrObjectRequired, "Object required: no connection to close");
  connection_->Close();
  connection_.reset();
  counters_.reset();
  counters_read_ = false;
}

}  // namespace pelko
