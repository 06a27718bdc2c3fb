// src/host/web_server.cpp: the page host's HTTP layer on Boost.Beast and Asio (the only file
// that includes them).
//
// The reading threads (reading_threads.h) each run an event loop of their own; a thread of its own
// accepts (every connection waiting, each time one comes), and hands each new connection to the
// loops in turn, where it stays. A connection reads
// one request at a time with Beast's parser under the size limits and deadlines of the options. A
// page whose row does not say it may wait runs right there, on the thread that read it, in a turn
// of the worker pool; every other request goes whole to the pool, where the site handler answers
// it. Whoever ran the page writes the answer (its head written here, head and body in one call) as
// far as the socket takes it without waiting (nearly always all of it) and starts the read of the
// next request, so that a page costs no hand-over, or one on the pool; what the socket does not
// take at once is written in the connection's loop, so a client that reads slowly holds no thread.
// Idle and slow connections wait in Asio, not in a thread, and so do held answers and requests
// parked for their password checks in the hash gate's queue (Connection::Park). Each request's
// client address is made once (client_address.h). Each connection holds a place
// (connection_places.h) and tells it what it is doing; a new connection that finds no place free
// has one given up for it (the connection that costs least closes, or closes after its answer)
// or is answered 503.
// A request that passes a limit is answered with its status and the connection is closed after
// the answer (reading on briefly, so that the client sees the answer and not a reset).
// A stop (StopAfterDrain) closes the listening socket on the accepting thread and counts the
// requests in flight (each from its whole header until its answer is out or its connection
// closes): every answer meanwhile closes its connection, a header still arriving or a body that
// has stalled is answered 503 at once, and the loops end when the last answer is out or the
// drain's time has passed.
#include "host/web_server.h"

#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory_resource>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "host/client_address.h"
#include "host/compression.h"
#include "host/connection_places.h"
#include "host/http_message.h"
#include "host/reading_threads.h"
#include "host/request_log.h"
#include "host/site_handler.h"
#include "host/turn_order.h"
#include "host/worker_pool.h"
#include "platform/crypto/awaited_hashes.h"
#include "platform/crypto/hash_gate.h"
#include "platform/fs/file_watch.h"
#include "platform/log/log_text.h"
#include "platform/threads/short_slices.h"
#include "platform/value/ascii.h"
#include "platform/value/pooled_table.h"
#include "platform/value/no_copy.h"

namespace host {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::string_view_literals;

constexpr auto kLingerTime = std::chrono::seconds(2);  // reading on after a closing answer
constexpr std::size_t kLingerBytes = 64 * 1024;        // and at most this much of what still comes
constexpr auto kSweepEvery = std::chrono::milliseconds(250);
constexpr std::size_t kSweepBatch = 256;  // sessions dropped per lock hold
constexpr int kSweepBatchesPerTick = 4;
constexpr int kTrimAfterConnections = 256;  // open at once before the memory is given back when they go
constexpr int kRecordBatch = 256;           // reactor records made at once (ReserveRecords)
constexpr int kAcceptBatch = 64;            // connections taken from the backlog at once after an accept
constexpr std::size_t kBodyWindow = 64 * 1024;
constexpr std::size_t kFieldRoom = 4096;  // the fields of a browser's request, with room to spare
using FieldAllocator = std::pmr::polymorphic_allocator<char>;

// The longest listen backlog the system allows (net.core.somaxconn).
int SystemBacklog() {
  int backlog = 0;
  std::ifstream("/proc/sys/net/core/somaxconn") >> backlog;
  return backlog > 0 ? backlog : SOMAXCONN;
}

// Lets the process open as many connections as the system allows it.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

bool IsGone(const beast::error_code& error) {
  return error == http::error::end_of_stream || error == asio::error::eof || error == asio::error::connection_reset ||
         error == asio::error::operation_aborted || error == asio::error::broken_pipe ||
         error == http::error::partial_message;
}

// The fields that every answer carries, as the head writes them (Connection::WriteHead).
std::string OwnFields(const HostOptions& options) {
  std::string fields;
  for (const auto& [name, value] : {std::pair<std::string_view, std::string_view>{"X-Content-Type-Options", "nosniff"},
                                    {"Referrer-Policy", "same-origin"},
                                    {"Content-Security-Policy", options.content_security_policy},
                                    {"X-Frame-Options", "SAMEORIGIN"}}) {
    fields.append(name).append(": "sv).append(value).append("\r\n"sv);
  }
  return fields;
}

}  // namespace

struct WebServer::Impl {
  HostOptions options;
  const PageFactory& pages;
  const std::string own_fields = OwnFields(options);
  SiteHandler site;
  ResponseCompressor compressor;
  RequestLog log;
  WorkerPool workers;
  const TrustedProxies proxies{options.trusted_proxies};
  std::atomic<int> open_connections = 0;
  // The connections open in each loop (ReserveRecords): before the loops, whose end ends them.
  std::vector<std::atomic<int>> open_in_loop = std::vector<std::atomic<int>>(LoopCount(options));
  // The places of the connections, in all and per client key (ClientAddress::Key).
  ConnectionPlaces places{options.max_connections, options.max_connections_per_address};
  std::atomic<bool> running = false;
  // The stop has begun (StopAfterDrain): nothing is accepted, each answer is its connection's last,
  // and no statement that a user wrote is wanted any more.
  std::atomic<bool> draining = false;
  std::atomic<int> in_flight = 0;      // requests from their first byte until answered (or closed)
  std::atomic<bool> stopping = false;  // Stop() was called: no running page's work is wanted any more
  // One event loop per reading thread; each runs until stopped, with or without connections.
  std::vector<std::unique_ptr<asio::io_context>> loops = MakeLoops(options);
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep_running = KeepRunning(loops);
  // The loop that accepts, on a thread of its own: a reading loop runs its connections' handlers
  // in turn, so a new connection would wait in the system's backlog while its loop is busy.
  asio::io_context accept_loop;
  asio::executor_work_guard<asio::io_context::executor_type> keep_accepting = asio::make_work_guard(accept_loop);
  std::thread accepting;
  std::size_t next_loop = 0;  // the loop of the next accepted connection (on the accepting thread only)
  std::vector<int> records_made = std::vector<int>(loops.size());  // per loop (ReserveRecords; accepting thread)
  int most_open_since_trim = 0;                                    // on loop 0 only (GiveMemoryBack)
  tcp::acceptor acceptor{accept_loop};
  asio::steady_timer accept_pause{accept_loop};
  asio::steady_timer drain_end{accept_loop};  // the longest a stop waits for the requests in flight
  asio::steady_timer sweep_timer{*loops.front()};
  ReadingThreads readers{static_cast<int>(loops.size()), WorkerThreadCount(options.worker_threads),
                         [this](int loop) { loops[static_cast<std::size_t>(loop)]->run(); },
                         [this](int loop, std::function<void()> rest) {
                           asio::post(*loops[static_cast<std::size_t>(loop)], std::move(rest));
                         },
                         workers};

  Impl(HostOptions host_options, const PageFactory& page_factory)
      : options(std::move(host_options)),
        pages(page_factory),
        site(options, pages),
        log(!options.log_requests      ? RequestLogTarget::kOff
            : options.log_file.empty() ? RequestLogTarget::kStderr
                                       : RequestLogTarget::kFile,
            options.log_file),
        workers(WorkerThreadCount(options.worker_threads), RunLimit(options.page_run_limit),
                UserQueryLimitsFor(WorkerThreadCount(options.worker_threads), RunLimit(options.page_run_limit),
                                   options.user_query_limit, options.user_query_login_limit,
                                   std::chrono::seconds(options.user_query_seconds))) {}

  ~Impl() {
    platform::PasswordHashGate().Withdraw(this);  // the parked requests go while their server is whole
    StopLoops();
    if (accepting.joinable()) accepting.join();
    workers.Shutdown();  // its jobs post to the loops, which must outlive them
  }

  static std::size_t LoopCount(const HostOptions& options) {
    return static_cast<std::size_t>(std::max(ReadingThreadCount(options.io_threads), 1));
  }
  static std::vector<std::unique_ptr<asio::io_context>> MakeLoops(const HostOptions& options) {
    std::vector<std::unique_ptr<asio::io_context>> made;
    for (std::size_t k = 0; k < LoopCount(options); ++k) made.push_back(std::make_unique<asio::io_context>());
    return made;
  }
  static std::vector<asio::executor_work_guard<asio::io_context::executor_type>> KeepRunning(
      const std::vector<std::unique_ptr<asio::io_context>>& of) {
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (const auto& loop : of) guards.push_back(asio::make_work_guard(*loop));
    return guards;
  }
  void StopLoops() {
    accept_loop.stop();
    for (const auto& loop : loops) loop->stop();
  }
  // What Stop() does: no page's long work is wanted any more, and the loops end; safe from any thread.
  void StopServing() {
    stopping = true;
    StopLoops();
    readers.Stop();
  }
  // The stop's first step, on the accepting loop: the listening socket closes (a new connection is
  // refused), the connections the stop does not wait for give way (RefuseUnfinished), and serving
  // ends once no request is in flight, or at the drain's end.
  void BeginDrain() {
    if (draining.exchange(true)) return;
    beast::error_code ignored;
    acceptor.close(ignored);
    accept_pause.cancel();
    drain_end.expires_after(std::chrono::seconds(options.stop_drain_seconds));
    drain_end.async_wait([this](beast::error_code error) {
      if (!error) EndDrain();
    });
    RefuseUnfinished();
    if (in_flight == 0) EndDrain();
  }
  // While a stop drains: the connections whose header is still arriving or whose body has stalled
  // are answered 503 and close, and the stop waits for nothing more of theirs; a body that stalls
  // during the drain is found on the sweep's next tick. From any thread.
  void RefuseUnfinished() {
    std::vector<std::shared_ptr<ConnectionSeat>> unfinished;
    places.TakeUnfinished(Clock::now(), unfinished);
    for (const auto& seat : unfinished) seat->GiveWayToStop();
  }
  // A request of a connection was answered, or its connection closed; the last one of a drain
  // ends it. (Both sides read what the other wrote first: draining and in_flight are sequentially
  // consistent, so the last request and the drain's start never both miss the end.)
  void RequestEnded() {
    if (--in_flight == 0 && draining) EndDrain();
  }
  void EndDrain() {
    if (!stopping) StopServing();
  }

  // Accepts the next connection, and each time one came every other one waiting then
  // (AcceptWaiting): a connection waits in the system's backlog in arrival order, where no rule
  // of the host's reaches it, so the host takes them all in at once and orders their pages itself
  // (turn_order.h).
  void Accept();
  void AcceptWaiting();
  // Places an accepted connection (or refuses it) and starts it in loop `in_loop`.
  void Take(std::size_t in_loop, tcp::socket socket);
  void Sweep();
  // Asio's reactor keeps a record for each socket open at once in a loop: made when the socket
  // opens, on the thread that opens it, and never given back (a closed socket's is kept for the
  // next). Made one at each accept, on the accepting thread, they would lie among the pages' and connections'
  // memory there and, after a flood, keep a page of that freed memory each from the system. So
  // before an accept finds no free record, the loop's next kRecordBatch records are made together,
  // by a thread of their own (whose heap holds nothing else, so they lie side by side): sockets
  // opened at once and closed, their records left for the accepts to come. On the accepting thread.
  void ReserveRecords(std::size_t loop) {
    const int open = open_in_loop[loop];
    if (open < records_made[loop]) return;
    const int reach = std::max(open, records_made[loop]) + kRecordBatch;
    int opened = open;
    // Without a thread or the memory, the records are made as sockets come, as without the reserve.
    const auto make = [&]() noexcept {
      try {
        std::vector<tcp::socket> held;
        held.reserve(static_cast<std::size_t>(reach - open));
        for (; opened < reach; ++opened) {
          beast::error_code error;
          held.emplace_back(*loops[loop]).open(tcp::v4(), error);
          if (error) break;  // out of descriptors: the records made so far serve
        }
      } catch (const std::bad_alloc&) {
      }
    };
    try {
      std::thread(make).join();
    } catch (const std::system_error&) {
    }
    records_made[loop] = opened;
  }
  // After many connections went (a flood that ended), the memory their buffers held goes back to
  // the system (the allocator keeps freed memory for reuse otherwise), with the database handles
  // that the flood's pages opened beyond the quiet load's (PageFactory::ReleaseIdle). On the
  // sweep's timer.
  void GiveMemoryBack() {
    const int open = open_connections;
    most_open_since_trim = std::max(most_open_since_trim, open);
    if (most_open_since_trim < kTrimAfterConnections || open * 2 > most_open_since_trim) return;
    pages.ReleaseIdle();
    ::malloc_trim(0);
    most_open_since_trim = open;
  }
};

namespace {

// One client connection: reads a request, has it answered (on its reading thread or the worker
// pool), writes the answer, and so on while the connection is kept alive. Every wait has a
// deadline; when it passes, the pending read or write is cancelled and the connection answers 408
// (a request had begun) or just closes. Its handlers run in its loop, one after the other, save
// while a stand-in shares the loop (reading_threads.h) or a worker writes the answer: so every use
// of the socket and the timer, and the deadline's state, is under mutex_, and a deadline's handler
// cannot cancel a read that another thread is starting.
class Connection : public std::enable_shared_from_this<Connection>, public ConnectionSeat, private platform::NoCopy {
 public:
  // `loop`: the index of its loop.
  Connection(WebServer::Impl& server, std::size_t loop, tcp::socket socket, PeerClient peer)
      : server_(server),
        loop_(loop),
        options_(server.options),
        socket_(std::move(socket)),
        deadline_(socket_.get_executor()),
        hold_(socket_.get_executor()),
        buffer_(static_cast<std::size_t>(options_.max_header_bytes) + kBodyWindow),
        peer_(std::move(peer)) {
    ++server_.open_connections;
    ++server_.open_in_loop[loop_];
    beast::error_code ignored;
    socket_.non_blocking(true, ignored);  // a write that would wait returns at once (WriteNow)
  }
  ~Connection() {
    EndRequest();
    --server_.open_connections;
    --server_.open_in_loop[loop_];
    server_.places.Leave(place_);
  }

  void Start() {
    beast::error_code ignored;
    local_port_ = socket_.local_endpoint(ignored).port();
    ReadRequest(std::chrono::seconds(options_.header_timeout_seconds));
  }

  // Answers 503 at once, to come back in a moment: no place could be given up for it. What the
  // client sends meanwhile is read and dropped (Linger), so it reads the answer, not a reset.
  void Refuse() {
    HttpResponse refused = StatusPage(503, options_.language);
    refused.headers.emplace_back("Retry-After", "2");
    SendLast(std::move(refused));
  }

  // The place that the server's table links (connection_places.h).
  ConnectionPlace& Place() { return place_; }

  // Gives the place up for a new connection: while it reads a request (LeaveForNewcomer), at once;
  // else after the answer of the request it is in.
  void GiveWay() override {
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
      std::lock_guard lock(self->mutex_);
      self->give_way_ = true;
      beast::error_code ignored;
      if (self->reading_request_) self->socket_.cancel(ignored);  // its read ends, and it leaves
    });
  }

  // At a stop, for a connection that has sent no whole request or whose body has stalled: answered
  // 503 at once and closed (LeaveForNewcomer), and counted in flight until that answer is out, so
  // that the stop's end does not cut it.
  void GiveWayToStop() override {
    BeginRequest();
    GiveWay();
  }

  // The connection's loop.
  asio::any_io_executor Executor() { return socket_.get_executor(); }

 private:
  // The deadline in force is deadline_at_; the timer waits for it lazily. A deadline that moves
  // later (each request moves it) leaves the pending wait alone, and that wait, when it ends,
  // waits again for the deadline then in force: a request costs no timer operation. Only a deadline
  // earlier than the pending wait replaces it. The handler and whoever arms a deadline take mutex_,
  // held from arming the deadline until the read or write it bounds has started, so a time-out
  // cannot fall between the two.
  void SetDeadline(Clock::time_point at) {
    std::lock_guard lock(mutex_);
    ArmDeadline(at);
  }
  // SetDeadline for a caller that holds mutex_.
  void ArmDeadline(Clock::time_point at) {
    timed_out_ = false;
    deadline_at_ = at;
    if (!timer_waiting_ || at < timer_at_) WaitForDeadline(at);
  }
  // No deadline: the page's time is not the client's.
  void DropDeadline() {
    std::lock_guard lock(mutex_);
    deadline_at_ = Clock::time_point::max();
  }

  // Under mutex_. Each wait has its number; the handler of one that was replaced does
  // nothing.
  void WaitForDeadline(Clock::time_point at) {
    timer_waiting_ = true;
    timer_at_ = at;
    const unsigned number = ++timer_number_;
    deadline_.expires_at(at);
    deadline_.async_wait([weak = weak_from_this(), number](beast::error_code error) {
      auto self = weak.lock();
      if (!self) return;
      std::lock_guard lock(self->mutex_);
      if (number != self->timer_number_) return;  // replaced by an earlier deadline
      self->timer_waiting_ = false;
      if (error || self->deadline_at_ == Clock::time_point::max()) return;  // closed, or a page runs
      if (Clock::now() < self->deadline_at_) return self->WaitForDeadline(self->deadline_at_);
      self->timed_out_ = true;
      beast::error_code ignored;
      self->socket_.cancel(ignored);
    });
  }
  void SetDeadline(Clock::duration from_now) { SetDeadline(Clock::now() + from_now); }

  // A request is in flight from its whole header until its answer is out or the connection closes:
  // a stop waits for it (WebServer::StopAfterDrain), save while its body has stalled. Once a
  // request, whichever thread ends it.
  void BeginRequest() {
    if (!in_request_.exchange(true)) ++server_.in_flight;
  }
  void EndRequest() {
    if (in_request_.exchange(false)) server_.RequestEnded();
  }

  // Tells the connection's place what it does from `now` on, and whether it has answered a request:
  // once a request, and no lock asked twice for one phase (save an idle one and a body's, whose time
  // starts anew).
  void EnterPhase(ConnectionPhase phase, Clock::time_point now = Clock::now()) {
    const bool answered = served_ > 0;
    const bool renews = phase == ConnectionPhase::kIdle || phase == ConnectionPhase::kBody;
    if (phase == phase_ && answered == answered_ && !renews) return;
    phase_ = phase;
    answered_ = answered;
    server_.places.Enter(place_, phase, answered, now);
  }

  // Asked to give way while no request is read whole: one that has answered none, or whose request
  // has begun, is answered 503 (to come back in a moment), never closed unanswered; one idle
  // between requests closes, as a kept-alive connection may at any time.
  void LeaveForNewcomer() {
    if (served_ == 0 || phase_ != ConnectionPhase::kIdle) return Refuse();
    Close();
  }

  void ReadRequest(Clock::duration wait) {
    // The last request's fields are gone with its parser: their room serves the next request's.
    parser_.reset();
    field_memory_.release();
    parser_.emplace(std::piecewise_construct, std::make_tuple(), std::make_tuple(FieldAllocator(&field_memory_)));
    parser_->header_limit(static_cast<std::uint32_t>(options_.max_header_bytes));
    parser_->body_limit(static_cast<std::uint64_t>(options_.max_body_bytes));
    if (buffer_.size() > 0) {  // the next request has arrived with the last one
      // On a reading thread, after a page it ran, through the loop: a stream of such requests
      // must not stack one page's call on the last one's.
      if (OnReadingThread())
        return asio::post(socket_.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
      ReadHeader();
      return;
    }
    // Waiting for a request's first byte: the connection is idle, and gives way first.
    const Clock::time_point now = Clock::now();
    EnterPhase(served_ == 0 ? ConnectionPhase::kFresh : ConnectionPhase::kIdle, now);
    std::lock_guard lock(mutex_);
    if (give_way_) return LeaveForNewcomer();
    ArmDeadline(now + wait);
    reading_request_ = true;
    socket_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code error, std::size_t n) {
      self->reading_request_ = false;
      if (error && self->CancelledToGiveWay(error)) return self->LeaveForNewcomer();
      if (error) return self->Close();
      self->buffer_.commit(n);
      self->ReadHeader();
    });
  }

  // A header that is already whole in the buffer (nearly always: it came in one read) is parsed
  // here and now; only a header still arriving is read through Beast's loop, which costs a round
  // through the event loop. A stop waits for no header still arriving: one that begins during the
  // stop gives way to it at once, as those arriving when it began (ConnectionPlaces::TakeUnfinished).
  void ReadHeader() {
    beast::error_code error;
    buffer_.consume(parser_->put(buffer_.data(), error));
    if (error != http::error::need_more) return OnHeader(error);
    EnterPhase(ConnectionPhase::kArriving);
    if (server_.draining) {
      BeginRequest();  // until the refusal is out
      return Refuse();
    }
    std::lock_guard lock(mutex_);
    if (give_way_) return LeaveForNewcomer();
    ArmDeadline(Clock::now() + std::chrono::seconds(options_.header_timeout_seconds));
    reading_request_ = true;
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->reading_request_ = false;
                              self->OnHeader(error);
                            });
  }

  // The request is in flight from here until its answer is out.
  void OnHeader(const beast::error_code& error) {
    BeginRequest();
    started_ = Clock::now();
    if (error) return RefuseRequest(error);
    EnterPhase(parser_->is_done() ? ConnectionPhase::kBusy : ConnectionPhase::kBody, started_);
    const auto& request = parser_->get();
    if (request.target().size() > static_cast<std::size_t>(options_.max_line_bytes))
      return SendLast(StatusPage(414, options_.language));
    int count = 0;
    for (const auto& field : request) {
      const std::size_t line = field.name_string().size() + 2 + field.value().size();
      if (++count > options_.max_header_count || line > static_cast<std::size_t>(options_.max_line_bytes)) {
        return SendLast(StatusPage(431, options_.language));
      }
    }
    if (request.count(http::field::transfer_encoding) > 0 && !parser_->chunked())
      return SendLast(StatusPage(501, options_.language));
    const auto method = request.method();
    if (method != http::verb::get && method != http::verb::head && method != http::verb::post) {
      HttpResponse refused = StatusPage(405, options_.language);
      refused.headers.emplace_back("Allow", "GET, HEAD, POST");
      return SendLast(std::move(refused));
    }
    if (parser_->is_done()) return Dispatch();
    if (IsSmallFormPage(request.target())) {
      const auto length = parser_->content_length();
      const auto bound = static_cast<std::uint64_t>(options_.small_form_max_body_bytes);
      if (length && *length > bound) return SendLast(StatusPage(413, options_.language));
      parser_->body_limit(bound);
    }
    body_started_ = Clock::now();
    body_read_ = 0;
    body_told_ = 0;
    if (platform::SameIgnoringCase(request[http::field::expect], "100-continue")) {
      std::lock_guard lock(mutex_);
      asio::async_write(socket_, asio::buffer(kContinue, sizeof kContinue - 1),
                        [self = shared_from_this()](beast::error_code write_error, std::size_t) {
                          if (write_error) return self->Close();
                          self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  // Whether the target's page (its path's last name, any letter case) takes only a small form.
  bool IsSmallFormPage(std::string_view target) const {
    target = target.substr(0, target.find('?'));
    const std::string_view name = target.substr(target.rfind('/') + 1);
    for (const std::string& page : options_.small_form_pages) {
      if (platform::SameIgnoringCase(name, page)) return true;
    }
    return false;
  }

  // Reads the body a part at a time; a client must keep up the floor rate (after a grace time). Its
  // place hears of each kBodyProgressBytes that came, so that a body that stops coming has stalled.
  void ReadBody() {
    const auto allowed = std::chrono::seconds(options_.header_timeout_seconds) +
                         std::chrono::milliseconds((body_read_ + kBodyWindow) * 1000 /
                                                   static_cast<std::size_t>(options_.min_body_bytes_per_second));
    std::lock_guard lock(mutex_);
    if (give_way_) return LeaveForNewcomer();
    SetDeadline(body_started_ + allowed);
    reading_request_ = true;
    http::async_read_some(socket_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t n) {
                            self->reading_request_ = false;
                            if (error) return self->RefuseRequest(error);
                            self->body_read_ += n;
                            if (self->parser_->is_done()) {
                              self->EnterPhase(ConnectionPhase::kBusy);
                              return self->Dispatch();
                            }
                            if (self->body_read_ - self->body_told_ >= kBodyProgressBytes) {
                              self->body_told_ = self->body_read_;
                              self->EnterPhase(ConnectionPhase::kBody);
                            }
                            self->ReadBody();
                          });
  }

  // Whether the read ended as GiveWay cancelled it (not its deadline).
  bool CancelledToGiveWay(const beast::error_code& error) const {
    return give_way_ && !timed_out_ && error == asio::error::operation_aborted;
  }

  // A request that could not be read whole: its status, or a plain close when the client left.
  void RefuseRequest(const beast::error_code& error) {
    if (CancelledToGiveWay(error)) return LeaveForNewcomer();
    if (timed_out_) return parser_->got_some() ? SendLast(StatusPage(408, options_.language)) : Close();
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
      return SendLast(StatusPage(431, options_.language));
    if (error == http::error::body_limit) return SendLast(StatusPage(413, options_.language));
    if (IsGone(error)) return Close();
    SendLast(StatusPage(400, options_.language));
  }

  // A page whose row does not say it may wait runs here, on the reading thread, when the pool has
  // a turn free for it; any other request goes to the worker pool.
  void Dispatch() {
    const platform::FileWatch::Pass pass;  // the files' changes read once for the request
    DropDeadline();
    auto& message = parser_->get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.SetTarget(message.target());
    request.headers.reserve(static_cast<std::size_t>(std::distance(message.begin(), message.end())));
    for (const auto& field : message) request.headers.emplace_back(field.name_string(), field.value());
    request.body = std::move(message.body());
    request.client = peer_.Of(request.headers);
    client_text_ = request.client.Text();
    request.local_port = local_port_;
    request.may_park = true;
    // Asked only while the page runs (SiteHandler::ServePage takes it away afterwards), when
    // whoever runs the request holds the connection: so it needs no hold of its own, and it is
    // made without an allocation.
    request.client_connected = [this] { return StatementsWanted(); };
    keep_alive_ = parser_->keep_alive();  // from the flags the parser set, without reading the fields again
    http11_ = message.version() >= 11;
    half_closed_ = false;
    head_ = message.method() == http::verb::head;
    // Until the answer is written and the next read started, nothing else runs for this
    // connection: no read or write is pending and the deadline is dropped.
    SiteHandler::Route route = server_.site.RouteOf(request);
    const bool file = route.kind == SiteHandler::RouteKind::kFile;
    if (!file) server_.site.FindOwner(request);
    page_class_ = route.page_class;
    if (route.kind == SiteHandler::RouteKind::kPage && OnReadingThread() &&
        server_.workers.TryTakeTurn(request.owner, Requester())) {
      const TurnHeld turn(server_.workers);
      return Answer(request, &route);
    }
    std::string owner = request.owner;
    server_.workers.Submit(
        [self = shared_from_this(), request = std::move(request)] {
          const platform::FileWatch::Pass pass;
          self->Answer(request);
        },
        file ? WorkerPool::Lane::kFile : WorkerPool::Lane::kPage, std::move(owner), Requester());
  }

  // Where the request in hand comes from and which page it asks, for the order of the turns: the
  // network of its client, found once while the connection's client stays the same, and what the
  // connection's last claim named.
  WorkerPool::Requester Requester() {
    if (network_of_ != client_text_) {
      network_of_ = client_text_;
      network_ = ShareNetwork(client_text_);
    }
    return {network_, page_class_, &last_claim_};
  }

  // The pool's turn of a page that its reading thread runs, given back when the page is answered.
  struct TurnHeld : private platform::NoCopy {
    WorkerPool& workers;
    explicit TurnHeld(WorkerPool& pool) : workers(pool) {}
    ~TurnHeld() { workers.ReturnTurn(); }
  };

  // `route`: RouteOf's answer for the request just now on this thread, when it runs at once.
  void Answer(const HttpRequest& request, const SiteHandler::Route* route = nullptr) {
    HttpResponse answer = server_.site.Handle(request, route);
    if (answer.awaited) return Park(request, std::move(answer.awaited));
    if (answer.awaits_club_turn) return ParkForClubTurn(request);
    server_.compressor.Apply(request, answer, server_.site.Buffers());
    Send(std::move(answer), keep_alive_);
  }

  // The page awaits password checks: the request waits for them in the hash gate's queue of its
  // client's key (or for a place in it), holding no thread, and runs again on the pool once they
  // are done; a client that has gone by its turn is not hashed, and its connection closes. A check
  // that found no place in time, or no room to wait for one, has the page run again with the
  // checks refused (it answers "busy").
  void Park(const HttpRequest& request, std::shared_ptr<platform::HashChecks> checks) {
    auto parked = std::make_shared<HttpRequest>(request);
    parked->hashes = checks;
    auto self = shared_from_this();
    const platform::AddressKey key = request.client.Key();
    std::lock_guard lock(mutex_);  // the watch starts before the gate can end the wait
    WatchWhileHeld();
    const bool queued = platform::PasswordHashGate().Submit(
        &server_, key, checks->Turn(), [checks] { checks->RunAll(); }, [self] { return self->ClientWaits(); },
        [self, parked, checks, key](platform::HashOutcome outcome) {
          self->EndWatch();
          if (outcome == platform::HashOutcome::kUnwanted)
            return asio::post(self->socket_.get_executor(), [self] { self->Close(); });
          if (outcome == platform::HashOutcome::kNoPlace) checks->Refuse();
          if (checks->AnyFailed()) platform::PasswordHashGate().Failed(key);  // a flood's next ones take its share
          self->Resume(parked);
        });
    if (queued) return;
    EndWatch();
    checks->Refuse();
    Resume(parked);
  }

  // The page awaits a free turn of the club's gate (platform::AwaitClubTurn): the request waits
  // for one holding no thread, and runs again on the pool once one is freed, then not parked
  // again; a client that has gone by then is not served, and its connection closes.
  void ParkForClubTurn(const HttpRequest& request) {
    auto parked = std::make_shared<HttpRequest>(request);
    parked->club_turn_resumed = true;
    std::lock_guard lock(mutex_);  // the watch starts before the gate can end the wait
    WatchWhileHeld();
    server_.workers.WhenClubTurnFree([self = shared_from_this(), parked] {
      self->EndWatch();
      if (!self->ClientWaits()) return asio::post(self->socket_.get_executor(), [self] { self->Close(); });
      self->Resume(parked);
    });
  }

  void Resume(const std::shared_ptr<HttpRequest>& parked) {
    std::string owner = parked->owner;
    server_.workers.Submit(
        [self = shared_from_this(), parked] {
          const platform::FileWatch::Pass pass;
          self->Answer(*parked);
        },
        WorkerPool::Lane::kPage, std::move(owner), Requester());
  }

  // Whether the client still waits for the answer of the request in hand: the server is not
  // stopping, and the peer has neither reset the connection nor closed its side of it, save a
  // client that is known to have shut its sending side only (WatchWhileHeld), which reads on.
  // Asked by the page on its worker, and by the gates of a parked request.
  bool ClientWaits() {
    if (server_.stopping) return false;
    std::lock_guard lock(mutex_);
    if (!socket_.is_open()) return false;
    pollfd watch{socket_.native_handle(), POLLRDHUP, 0};
    if (::poll(&watch, 1, 0) <= 0) return true;
    if ((watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
    return (watch.revents & POLLRDHUP) == 0 || half_closed_;
  }

  // Whether the page's long work is still wanted (Response::IsClientConnected): its client waits,
  // and no stop has begun. That work is a statement a user wrote, which writes nothing, so a stop
  // ends it at once and its page answers within the drain.
  bool StatementsWanted() { return !server_.draining && ClientWaits(); }

  void SendLast(HttpResponse response) { Send(std::move(response), false); }

  void Hold(HttpResponse response, bool keep_alive) {
    std::lock_guard lock(mutex_);
    hold_.expires_at(response.not_before);
    hold_.async_wait([self = shared_from_this(), response = std::move(response),
                      keep_alive](beast::error_code error) mutable {
      if (error || self->server_.stopping) return self->Close();
      {
        std::lock_guard held(self->mutex_);
        beast::error_code ignored;
        self->socket_.cancel(ignored);  // the watch for the client's close (WatchWhileHeld)
      }
      response.not_before = {};
      self->Send(std::move(response), keep_alive);
    });
    WatchWhileHeld();
  }

  // While its answer is held or its request parked, a client that closes its connection gives it
  // back at once (its descriptor and memory), not when the wait ends. The next request that arrives
  // meanwhile stays in the socket for the read after the answer. A client that may have shut its
  // sending side only (an HTTP/1.1 one; its end of stream looks the same as a close) is sent an
  // interim "100 Continue", which every HTTP/1.1 client reads past: a client that has closed
  // answers it with a reset, and goes then; one that reads on gets its answer. Under mutex_.
  void WatchWhileHeld() {
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code error) {
      if (error) return;  // the answer went: cancelled
      std::lock_guard lock(self->mutex_);
      if (self->socket_.is_open() && self->PeerEnded()) self->ClientEnded();
    });
    if (PeerEnded()) ClientEnded();  // an end that came before the watch, which waits for the next event
  }
  // Whether the client has ended its side of the connection (an end of stream waits). Under mutex_.
  bool PeerEnded() {
    char byte = 0;
    return ::recv(socket_.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }
  // Whether the connection has been reset or hung up. Under mutex_.
  bool PeerReset() {
    pollfd watch{socket_.native_handle(), 0, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR)) != 0;
  }
  // The client's end of stream while it waits for its answer (WatchWhileHeld). Under mutex_.
  void ClientEnded() {
    if (half_closed_) return;
    const auto probe = static_cast<ssize_t>(sizeof kContinue - 1);
    if (!http11_ ||
        ::send(socket_.native_handle(), kContinue, sizeof kContinue - 1, MSG_NOSIGNAL | MSG_DONTWAIT) != probe)
      return Close();
    half_closed_ = true;
    socket_.async_wait(tcp::socket::wait_error, [self = shared_from_this()](beast::error_code error) {
      if (!error) self->Close();  // a reset or hang-up: it has gone (else cancelled: the answer goes)
    });
    if (PeerReset()) Close();  // it came before the wait, which waits for the next event
  }
  // The wait is over: the watch ends before the answer is written (from any thread).
  void EndWatch() {
    std::lock_guard lock(mutex_);
    beast::error_code ignored;
    if (socket_.is_open()) socket_.cancel(ignored);
  }

  // An answer held by the club's work that its page handed over (a notice the club's worker
  // composes: HttpResponse::held_by) waits without a thread until the work lets it go, then goes
  // as any other; a client that closes meanwhile gives its connection back at once.
  void SendWhenLetGo(HttpResponse response, bool keep_alive) {
    const std::shared_ptr<platform::AnswerHold> hold = std::move(response.held_by);
    auto held = std::make_shared<HttpResponse>(std::move(response));
    {
      std::lock_guard lock(mutex_);
      WatchWhileHeld();
    }
    const bool waits = hold->WhenFree([self = shared_from_this(), held, keep_alive] {
      asio::post(self->socket_.get_executor(),
                 [self, held, keep_alive] { self->SendLetGo(std::move(*held), keep_alive); });
    });
    if (!waits) SendLetGo(std::move(*held), keep_alive);
  }

  void SendLetGo(HttpResponse response, bool keep_alive) {
    {
      std::lock_guard lock(mutex_);
      if (!socket_.is_open()) return;  // the client left meanwhile (WatchWhileHeld closed it)
      beast::error_code ignored;
      socket_.cancel(ignored);  // the watch for the client's close
    }
    if (server_.stopping) return Close();
    Send(std::move(response), keep_alive);
  }

  // Called in the connection's loop or, for a page's answer, on the worker that ran the page. An
  // answer held until a later time (a failed sign-in's) waits in the loop's timer, not a thread.
  void Send(HttpResponse response, bool keep_alive) {
    if (response.held_by) return SendWhenLetGo(std::move(response), keep_alive);
    if (response.not_before != Clock::time_point{} && response.not_before > Clock::now())
      return Hold(std::move(response), keep_alive);
    ++served_;
    keep_alive = keep_alive && served_ < options_.keep_alive_max_count && !give_way_ && !server_.draining;
    LogLine(response.status);
    // 1xx, 204 and 304 have no body, whatever the answer holds.
    const int status = response.status;
    if (status / 100 == 1 || status == 204 || status == 304) response.body.clear();
    const std::size_t length = response.body.size();
    WriteHead(response, keep_alive, length);
    body_ = head_ ? std::string() : std::move(response.body);
    write_time_ =
        std::chrono::seconds(options_.write_timeout_seconds) +
        std::chrono::milliseconds(length * 1000 / static_cast<std::size_t>(options_.min_body_bytes_per_second));
    sent_ = 0;
    WriteNow(keep_alive);
  }

  // The fields that the host writes itself on every answer, in place of any the answer has.
  static bool IsHostField(std::string_view name) {
    static constexpr std::string_view kHostFields[] = {
        "X-Content-Type-Options"sv, "Referrer-Policy"sv, "Content-Security-Policy"sv,
        "X-Frame-Options"sv,        "Connection"sv,      "Content-Length"sv,
        "Transfer-Encoding"sv};
    for (const std::string_view own : kHostFields) {
      if (platform::SameIgnoringCase(name, own)) return true;
    }
    return false;
  }

  void AddField(std::string_view name, std::string_view value) {
    head_text_.append(name).append(": "sv).append(value).append("\r\n"sv);
  }

  // The answer's head as HTTP/1.1 writes it: the status line; the answer's own fields in order;
  // the fields every answer carries, whatever its status; "Connection: close" on the last answer
  // of the connection; the body's length (a HEAD's too); a blank line. Written into head_text_,
  // whose memory serves every answer of the connection.
  void WriteHead(const HttpResponse& response, bool keep_alive, std::size_t length) {
    head_text_.clear();
    head_text_.append("HTTP/1.1 "sv);
    const int status = response.status;
    const char code[] = {static_cast<char>('0' + status / 100 % 10), static_cast<char>('0' + status / 10 % 10),
                         static_cast<char>('0' + status % 10), ' '};
    head_text_.append(code, sizeof code);
    const auto reason = http::obsolete_reason(static_cast<http::status>(status));
    head_text_.append(reason.data(), reason.size()).append("\r\n"sv);
    for (const auto& [name, value] : response.headers) {
      if (!IsHostField(name)) AddField(name, value);
    }
    head_text_.append(server_.own_fields);
    if (!keep_alive) AddField("Connection"sv, "close"sv);
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, length).ptr;
    AddField("Content-Length"sv, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    head_text_ += "\r\n";
  }

  // What of the head and body the socket has not taken yet.
  std::array<asio::const_buffer, 2> Unsent() const {
    const std::string& body = body_;
    if (sent_ < head_text_.size()) return {asio::buffer(head_text_) + sent_, asio::buffer(body)};
    return {asio::buffer(body) + (sent_ - head_text_.size()), asio::const_buffer()};
  }

  // Writes what the socket takes without waiting (head and body in one call); the rest, if any,
  // is written in the connection's loop.
  void WriteNow(bool keep_alive) {
    beast::error_code error;
    const std::size_t total = head_text_.size() + body_.size();
    {
      std::lock_guard lock(mutex_);
      while (!error && sent_ < total) sent_ += socket_.write_some(Unsent(), error);
    }
    if (!error) return ContinueAfterAnswer(keep_alive);
    const bool would_wait = error == asio::error::would_block || error == asio::error::try_again;
    asio::post(socket_.get_executor(), [self = shared_from_this(), keep_alive, would_wait] {
      if (!would_wait) return self->Close();
      std::lock_guard lock(self->mutex_);
      self->SetDeadline(self->write_time_);
      asio::async_write(self->socket_, self->Unsent(), [self, keep_alive](beast::error_code write_error, std::size_t) {
        if (write_error) return self->Close();
        self->ContinueAfterAnswer(keep_alive);
      });
    });
  }

  // The answer is out: the next request, or the close.
  void ContinueAfterAnswer(bool keep_alive) {
    server_.site.Buffers().Give(std::move(body_));  // its memory serves the next answer
    EndRequest();
    if (!keep_alive) {
      std::lock_guard lock(mutex_);
      return Linger();
    }
    head_ = false;  // ReadRequest takes mutex_ where it uses the socket
    ReadRequest(std::chrono::seconds(options_.keep_alive_seconds));
  }

  // After a closing answer: no more sending, and what the client still sends is read and dropped
  // for a moment, so that its system does not reset the connection before the answer is read;
  // a client that keeps sending (an endless header line) is cut off after kLingerBytes.
  void Linger() {
    server_.places.Leave(place_);  // on its way out: its place is free for the next
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    SetDeadline(kLingerTime);
    discarded_ = 0;
    Discard();
  }

  void Discard() {
    std::lock_guard lock(mutex_);
    socket_.async_read_some(asio::buffer(discard_),
                            [self = shared_from_this()](beast::error_code error, std::size_t n) {
                              self->discarded_ += n;
                              if (error || self->discarded_ > kLingerBytes) return self->Close();
                              self->Discard();
                            });
  }

  void Close() {
    server_.places.Leave(place_);
    EndRequest();
    std::lock_guard lock(mutex_);
    deadline_.cancel();
    hold_.cancel();
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  void LogLine(int status) {
    if (!server_.log.On()) return;
    std::string method = "-";
    std::string path = "-";
    if (parser_ && parser_->is_header_done()) {
      method = std::string(parser_->get().method_string());
      const auto target = parser_->get().target();
      path = platform::LogQuoted(target.substr(0, std::min(target.find('?'), target.size())));  // client text
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.1fms", ms);
    const std::string& client = client_text_.empty() ? peer_.Peer() : client_text_;
    server_.log.Add(client + " " + method + " " + path + " " + std::to_string(status) + " " + timing);
  }

  static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";

  WebServer::Impl& server_;
  const std::size_t loop_;
  const HostOptions& options_;
  tcp::socket socket_;
  asio::steady_timer deadline_;
  asio::steady_timer hold_;              // an answer held until its time (Hold)
  std::atomic<bool> timed_out_ = false;  // set by the deadline's handler, read by the read's
  beast::flat_buffer buffer_;
  // A request's fields take their memory from room of the connection's own, given back whole
  // when the next request is read: no allocation a field, nearly always none a request.
  std::array<std::byte, kFieldRoom> field_room_;
  std::pmr::monotonic_buffer_resource field_memory_{field_room_.data(), field_room_.size()};
  std::optional<http::request_parser<http::string_body, FieldAllocator>> parser_;
  std::string head_text_;         // the answer's head as written (WriteHead)
  std::string body_;              // the answer's body as sent (none for HEAD)
  std::size_t sent_ = 0;          // bytes of head and body the socket has taken
  Clock::duration write_time_{};  // the time the client has to take the rest of an answer
  std::recursive_mutex mutex_;    // the socket, the timer and the deadline's state (see the class)
  Clock::time_point deadline_at_ = Clock::time_point::max();
  bool timer_waiting_ = false;
  Clock::time_point timer_at_;
  unsigned timer_number_ = 0;
  const PeerClient peer_;                            // the connection's peer and its client when direct
  ConnectionPlace place_;                            // its place among the server's connections (see the class)
  ConnectionPhase phase_ = ConnectionPhase::kFresh;  // as its place was last told (EnterPhase)
  bool answered_ = false;                            // as its place was last told
  std::atomic<bool> give_way_ = false;               // asked to give its place up: this answer is the last
  std::atomic<bool> reading_request_ = false;        // a read waits for a request's first bytes, header or body
  std::atomic<bool> in_request_ = false;             // a request is in flight (BeginRequest)
  std::string client_text_;                          // the client of the last request read (ClientAddress::Text)
  const PageClass* page_class_ = nullptr;            // the class of the last request's page (null: none known)
  std::string network_of_;                           // the client whose network network_ is (Requester)
  std::string network_;
  TurnOrder::LastClaim last_claim_;  // the shares and kind its last page claimed (Requester)
  int local_port_ = 0;
  int served_ = 0;
  bool keep_alive_ = false;
  bool head_ = false;
  bool http11_ = false;                    // the request in hand is HTTP/1.1 (WatchWhileHeld)
  std::atomic<bool> half_closed_ = false;  // its client has shut its sending side only, and reads on
  Clock::time_point started_ = Clock::now();
  Clock::time_point body_started_;
  std::size_t body_read_ = 0;
  std::size_t body_told_ = 0;  // of body_read_ when its place last heard of it (ReadBody)
  std::array<char, 4096> discard_{};
  std::size_t discarded_ = 0;  // bytes dropped since the closing answer
};

}  // namespace

void WebServer::Impl::Accept() {
  const std::size_t in_loop = next_loop;
  next_loop = (next_loop + 1) % loops.size();
  ReserveRecords(in_loop);
  acceptor.async_accept(*loops[in_loop], [this, in_loop](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (error) {
      // Out of file handles or the like: wait a moment instead of spinning.
      LogError("accept: " + error.message());
      accept_pause.expires_after(std::chrono::milliseconds(100));
      accept_pause.async_wait([this](beast::error_code) { Accept(); });
      return;
    }
    Take(in_loop, std::move(socket));
    AcceptWaiting();
    Accept();
  });
}

void WebServer::Impl::AcceptWaiting() {
  // The listening socket is non-blocking: an accept with nobody waiting ends at once.
  for (int taken = 0; taken < kAcceptBatch; ++taken) {
    const std::size_t in_loop = next_loop;
    ReserveRecords(in_loop);
    beast::error_code error;
    tcp::socket socket = acceptor.accept(*loops[in_loop], error);
    if (error) return;  // nobody waits (or an error, which the next asynchronous accept meets)
    next_loop = (next_loop + 1) % loops.size();
    Take(in_loop, std::move(socket));
  }
}

void WebServer::Impl::Take(std::size_t in_loop, tcp::socket socket) {
  beast::error_code ignored;
  PeerClient peer(socket.remote_endpoint(ignored).address().to_string(), proxies);
  // A trusted proxy's connections count in the total only.
  const platform::AddressKey key = peer.Proxy() ? platform::AddressKey() : peer.Direct().Key();
  socket.set_option(tcp::no_delay(true), ignored);  // without it each answer waits about 40 ms
  auto connection = std::make_shared<Connection>(*this, in_loop, std::move(socket), std::move(peer));
  std::vector<std::shared_ptr<ConnectionSeat>> give_way;
  const bool placed = places.Admit(connection->Place(), connection, key, Clock::now(), give_way);
  for (const auto& seat : give_way) seat->GiveWay();
  // Refusals are answered while their number stays within the bound again; past that a flood's
  // are closed at once, so that descriptors stay bounded.
  if (placed || open_connections <= 2 * options.max_connections) {
    // The connection starts in its own loop, where all its handlers run.
    asio::post(connection->Executor(), [connection, placed] { placed ? connection->Start() : connection->Refuse(); });
  }
}

void WebServer::Impl::Sweep() {
  sweep_timer.expires_after(kSweepEvery);
  sweep_timer.async_wait([this](beast::error_code error) {
    if (error) return;
    for (int i = 0; i < kSweepBatchesPerTick && site.Sessions().SweepExpired(kSweepBatch) == kSweepBatch; ++i) {
    }
    pages.Upkeep();
    GiveMemoryBack();
    if (draining) RefuseUnfinished();
    Sweep();
  });
}

WebServer::WebServer(HostOptions options, const PageFactory& pages)
    : impl_(std::make_unique<Impl>(std::move(options), pages)) {}

WebServer::~WebServer() { Stop(); }

int WebServer::Bind() {
  RaiseOpenFileLimit();
  const HostOptions& options = impl_->options;
  beast::error_code error;
  const auto address = asio::ip::make_address(options.address, error);
  if (error) throw std::runtime_error("cannot listen on " + options.address + ": not an address");
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol());
  // Lets a restarted server bind while old connections linger; never SO_REUSEPORT, so a port that
  // a listening socket holds stays refused.
  acceptor.set_option(tcp::acceptor::reuse_address(true));
  acceptor.bind(endpoint, error);
  if (error == asio::error::address_in_use) throw PortInUse(options.port);
  if (error) {
    throw std::runtime_error("cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " +
                             error.message());
  }
  acceptor.listen(SystemBacklog());
  acceptor.non_blocking(true);  // for AcceptWaiting; the asynchronous accepts wait as before
  return acceptor.local_endpoint().port();
}

void WebServer::Listen() {
  Impl& impl = *impl_;
  impl.Accept();
  impl.accepting = std::thread([&impl] {
    platform::AskShortSlices();  // a connection that comes is taken in beside the pages
    impl.accept_loop.run();
  });
  impl.Sweep();
  impl.running = true;
  impl.readers.Run();
  impl.accept_loop.stop();
  impl.accepting.join();
  impl.running = false;
}

void WebServer::StopAfterDrain() {
  asio::post(impl_->accept_loop, [&impl = *impl_] { impl.BeginDrain(); });
}

void WebServer::Stop() {
  if (!impl_) return;
  impl_->StopServing();
}

bool WebServer::IsRunning() const { return impl_->running; }

std::string WebServer::Url() const {
  beast::error_code ignored;
  const tcp::endpoint bound = impl_->acceptor.local_endpoint(ignored);
  asio::ip::address address = bound.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  }
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return "http://" + host + ":" + std::to_string(bound.port()) + "/";
}

void WebServer::TakeUpClubWork(platform::LaterClubWork work) { impl_->workers.TakeUpClubWork(std::move(work)); }

Application& WebServer::App() { return impl_->site.App(); }

const ConnectionPlaces& WebServer::Connections() const { return impl_->places; }

void WebServer::Log(std::string_view line) { impl_->log.Add(line); }

}  // namespace host
