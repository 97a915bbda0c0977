// SPDX-License-Identifier: GPL-3.0-or-later
// The spooler through libcups: no command is run, so nothing the operator
// answers (the station name goes into the job title) can change what is done.
// Each request is one job on a connection of its own; a job that cannot be
// ended is cancelled over a fresh connection rather than left pending until
// the scheduler gives up on it.
//
// The library is loaded when the first character is printed, not when the
// program starts: it brings some thirty libraries of its own, which would
// more than double the memory of every run, printed or not.
//
// The library waits on the scheduler in short steps and asks after each
// whether to go on: the operator keys are acted on there, so that a break
// ends a wait on a scheduler that has stopped, and a scheduler that sends
// nothing for answer_limit_seconds is given up. An exception from the keys
// (the break) is held until the library returns, never thrown through it.
#include <cups/cups.h>
#include <cups/pwg.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <netinet/in.h>

#include "numeric/program_line.h"
#include "numeric/run_failure.h"
#include "printer/spooler_job.h"
#include "sys/shared_library.h"

namespace moontrack {

namespace {

constexpr double wait_step_seconds = 0.2;
constexpr double answer_limit_seconds = 30;
// A cancel is a courtesy to the scheduler: after a break or a failure the run
// does not wait longer for it than this.
constexpr double cancel_limit_seconds = 0.8;
constexpr int cancel_connect_timeout_ms = 500;

// One library call's wait on the scheduler.
struct SchedulerWait {
  double limit = answer_limit_seconds;  // seconds of waiting before it is given up
  double waited = 0;
  bool keys_act = true;         // the operator keys are acted on while it waits
  bool gave_up = false;         // the scheduler sent nothing for `limit`
  std::exception_ptr stopped;   // what the keys raised (a break): the wait ended for it
};

// The library's question after each step of waiting: 1 to wait on, 0 to
// give up the call.
int on_wait(http_t*, void* data) {
  auto& wait = *static_cast<SchedulerWait*>(data);
  if (wait.stopped || wait.gave_up) return 0;
  if (wait.keys_act && operator_keys_arrived != 0) {
    try {
      act_on_operator_keys();
    } catch (...) {
      wait.stopped = std::current_exception();
      return 0;
    }
  }
  wait.waited += wait_step_seconds;
  if (wait.waited >= wait.limit) {
    wait.gave_up = true;
    return 0;
  }
  return 1;
}

void begin_wait(SchedulerWait& wait) {
  wait.waited = 0;
  wait.gave_up = false;
  wait.stopped = nullptr;
}

}  // namespace

struct SpoolerJob {
  http_t* http = nullptr;
  cups_dest_t* dest = nullptr;
  int job_id = 0;
  bool broken = false;  // a write failed: the document cannot be ended
  SchedulerWait wait;   // the connection's waits (the library holds its address)
};

namespace {

// The library's functions this file calls, found once by name in the
// library's stable interface.
struct CupsApi {
  decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2 = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
  decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
  decltype(&::cupsGetOption) cupsGetOption = nullptr;
  decltype(&::cupsAddOption) cupsAddOption = nullptr;
  decltype(&::cupsParseOptions) cupsParseOptions = nullptr;
  decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
  decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
  decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
  decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
  decltype(&::httpFlushWrite) httpFlushWrite = nullptr;
  decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
  decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::httpGetAddress) httpGetAddress = nullptr;
  decltype(&::httpGetStatus) httpGetStatus = nullptr;
  decltype(&::cupsUser) cupsUser = nullptr;
  decltype(&::cupsCopyDestInfo) cupsCopyDestInfo = nullptr;
  decltype(&::cupsFindDestDefault) cupsFindDestDefault = nullptr;
  decltype(&::ippGetString) ippGetString = nullptr;
  decltype(&::ippNewRequest) ippNewRequest = nullptr;
  decltype(&::ippAddString) ippAddString = nullptr;
  decltype(&::ippWriteIO) ippWriteIO = nullptr;
  decltype(&::ippDelete) ippDelete = nullptr;
  decltype(&::pwgMediaForPWG) pwgMediaForPWG = nullptr;
  decltype(&::pwgMediaForLegacy) pwgMediaForLegacy = nullptr;
  decltype(&::pwgMediaForPPD) pwgMediaForPPD = nullptr;
  decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
};

// The functions, or nullptr when the library or one of them is missing.
const CupsApi* cups_api() {
  static const CupsApi* const loaded = [] () -> const CupsApi* {
    static CupsApi api;
    const sys::WantedCall calls[] = {
        sys::wanted("cupsSetPasswordCB2", api.cupsSetPasswordCB2),
        sys::wanted("httpConnect2", api.httpConnect2),
        sys::wanted("cupsServer", api.cupsServer),
        sys::wanted("ippPort", api.ippPort),
        sys::wanted("cupsEncryption", api.cupsEncryption),
        sys::wanted("httpSetTimeout", api.httpSetTimeout),
        sys::wanted("cupsGetNamedDest", api.cupsGetNamedDest),
        sys::wanted("cupsGetOption", api.cupsGetOption),
        sys::wanted("cupsAddOption", api.cupsAddOption),
        sys::wanted("cupsParseOptions", api.cupsParseOptions),
        sys::wanted("cupsCreateJob", api.cupsCreateJob),
        sys::wanted("cupsFreeOptions", api.cupsFreeOptions),
        sys::wanted("cupsStartDocument", api.cupsStartDocument),
        sys::wanted("cupsCancelJob2", api.cupsCancelJob2),
        sys::wanted("cupsWriteRequestData", api.cupsWriteRequestData),
        sys::wanted("httpFlushWrite", api.httpFlushWrite),
        sys::wanted("cupsFinishDocument", api.cupsFinishDocument),
        sys::wanted("cupsLastErrorString", api.cupsLastErrorString),
        sys::wanted("cupsFreeDests", api.cupsFreeDests),
        sys::wanted("httpClose", api.httpClose),
        sys::wanted("httpGetAddress", api.httpGetAddress),
        sys::wanted("httpGetStatus", api.httpGetStatus),
        sys::wanted("cupsUser", api.cupsUser),
        sys::wanted("cupsCopyDestInfo", api.cupsCopyDestInfo),
        sys::wanted("cupsFindDestDefault", api.cupsFindDestDefault),
        sys::wanted("ippGetString", api.ippGetString),
        sys::wanted("ippNewRequest", api.ippNewRequest),
        sys::wanted("ippAddString", api.ippAddString),
        sys::wanted("ippWriteIO", api.ippWriteIO),
        sys::wanted("ippDelete", api.ippDelete),
        sys::wanted("pwgMediaForPWG", api.pwgMediaForPWG),
        sys::wanted("pwgMediaForLegacy", api.pwgMediaForLegacy),
        sys::wanted("pwgMediaForPPD", api.pwgMediaForPPD),
        sys::wanted("cupsFreeDestInfo", api.cupsFreeDestInfo),
    };
    return sys::load_calls("libcups.so.2", calls) ? nullptr : &api;
  }();
  return loaded;
}

// The loaded functions; only called once open_spooler_job found them.
const CupsApi& cups() { return *cups_api(); }

constexpr int connect_timeout_ms = 30000;
constexpr const char* document_format = CUPS_FORMAT_TEXT;

// The scheduler's name for a message: a host or the path of its socket.
std::string scheduler_name() {
  const char* server = cups().cupsServer();
  return printable(server != nullptr ? server : "");
}

// A connection to the scheduler, or nullptr when none is made within
// `timeout_ms`. With `keys_act` the operator keys are acted on while it
// connects (a break is thrown from here).
http_t* connect_scheduler(int timeout_ms, bool keys_act) {
  // The library looks at the flag between its steps of waiting.
  static_assert(std::is_same_v<std::sig_atomic_t, int>);
  int* keys = keys_act ? const_cast<int*>(&operator_keys_arrived) : nullptr;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return nullptr;
    http_t* http = cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr, AF_UNSPEC,
                                       cups().cupsEncryption(), 1, static_cast<int>(left), keys);
    if (http != nullptr) return http;
    if (!keys_act || operator_keys_arrived == 0) return nullptr;
    act_on_operator_keys();  // a break leaves here; any other key: connect on
  }
}

// What went wrong with the scheduler itself on a call that failed, or ""
// when it answered as a scheduler does (the call's own reason stands).
std::string scheduler_fault(const SpoolerJob& job) {
  const std::string at = "the print scheduler at " + scheduler_name();
  if (job.wait.gave_up) {
    return at + " does not answer (nothing came for " +
           std::to_string(static_cast<int>(answer_limit_seconds)) + " seconds)";
  }
  const http_status_t status = cups().httpGetStatus(job.http);
  // The connection failed: what came was no answer the library could read,
  // or the scheduler hung up without one.
  if (status == HTTP_STATUS_ERROR) return at + " answers garbage or hangs up";
  const std::string code = std::to_string(static_cast<int>(status));
  if (status >= HTTP_STATUS_BAD_REQUEST && status < HTTP_STATUS_SERVER_ERROR) {
    return at + " refuses the request with HTTP status " + code;
  }
  if (status >= HTTP_STATUS_MULTIPLE_CHOICES) return at + " fails with HTTP status " + code;
  return {};
}

// The run has no one to ask for a password: a scheduler that wants one
// refuses the job instead of prompting on the operator's terminal.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// What the scheduler said last, for a message.
std::string scheduler_said() {
  const char* text = cups().cupsLastErrorString();
  return text != nullptr && *text != '\0' ? printable(text) : std::string("no reason given");
}

// A Cancel-Job request for the open job, written out when the job was
// created, so that a signal handler can send it with plain socket calls.
struct CancelAtSignal {
  volatile std::sig_atomic_t armed = 0;
  sockaddr_storage address{};
  socklen_t address_length = 0;
  char request[2048] = {};
  std::size_t request_length = 0;
};
CancelAtSignal at_signal;

struct RequestBuffer {
  char* at;
  std::size_t left;
  bool overflow;
};

ssize_t append_request(void* context, ipp_uchar_t* bytes, size_t length) {
  auto* buffer = static_cast<RequestBuffer*>(context);
  if (length > buffer->left) {
    buffer->overflow = true;
    return -1;
  }
  std::memcpy(buffer->at, bytes, length);
  buffer->at += length;
  buffer->left -= length;
  return static_cast<ssize_t>(length);
}

// Prepares at_signal for `job`; leaves it disarmed when the request does not
// fit or the connection's address is not a local or an internet one.
void prepare_cancel_at_signal(const SpoolerJob& job) {
  at_signal.armed = 0;
  const http_addr_t* peer = cups().httpGetAddress(job.http);
  if (peer == nullptr) return;
  socklen_t length = 0;
  const bool local = peer->addr.sa_family == AF_LOCAL;
  if (local) length = sizeof(sockaddr_un);
  if (peer->addr.sa_family == AF_INET) length = sizeof(sockaddr_in);
  if (peer->addr.sa_family == AF_INET6) length = sizeof(sockaddr_in6);
  if (length == 0 || length > sizeof at_signal.address) return;
  std::memcpy(&at_signal.address, peer, length);
  at_signal.address_length = length;

  const std::string job_uri = "ipp://localhost/jobs/" + std::to_string(job.job_id);
  const char* user = cups().cupsUser();
  ipp_t* request = cups().ippNewRequest(IPP_OP_CANCEL_JOB);
  cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, job_uri.c_str());
  cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                      user);
  char body[1536];
  RequestBuffer buffer{body, sizeof body, false};
  const ipp_state_t state = cups().ippWriteIO(&buffer, append_request, 1, nullptr, request);
  cups().ippDelete(request);
  if (state != IPP_STATE_DATA || buffer.overflow) return;
  const std::size_t body_length = sizeof body - buffer.left;

  // Over the local socket the scheduler takes the user from the socket's
  // own credentials, as it does for the library's requests.
  std::string head = "POST /jobs HTTP/1.1\r\nHost: localhost\r\n"
                     "Content-Type: application/ipp\r\n"
                     "Content-Length: " + std::to_string(body_length) + "\r\n";
  if (local) head += "Authorization: PeerCred " + std::string(user) + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (head.size() + body_length > sizeof at_signal.request) return;
  std::memcpy(at_signal.request, head.data(), head.size());
  std::memcpy(at_signal.request + head.size(), body, body_length);
  at_signal.request_length = head.size() + body_length;
  // Everything above is in place before a handler can see it armed.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  at_signal.armed = 1;
}

void release(SpoolerJob* job) {
  at_signal.armed = 0;
  if (job->dest != nullptr) cups().cupsFreeDests(1, job->dest);
  if (job->http != nullptr) cups().httpClose(job->http);
  delete job;
}

// After a call that waited on the scheduler: what the keys raised meanwhile
// (a break) ends the opening of the job.
void rethrow_keys(SpoolerJob* job) {
  if (!job->wait.stopped) return;
  const std::exception_ptr stopped = job->wait.stopped;
  release(job);
  std::rethrow_exception(stopped);
}

[[noreturn]] void unavailable(SpoolerJob* job, std::string& why, std::string reason) {
  why = std::move(reason);
  release(job);
  raise_failure(FailureMessage::device_unavailable);
}

// The paper a media or PageSize value names: a PWG name (iso_a4_210x297mm),
// a legacy or PPD name (A4, Letter), or a list of those with a source or
// type beside the size (A4,Tray1).
const pwg_media_t* paper_named(const char* value) {
  if (value == nullptr) return nullptr;
  std::string_view rest = value;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string part(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const pwg_media_t* size = cups().pwgMediaForPWG(part.c_str());
    if (size == nullptr) size = cups().pwgMediaForLegacy(part.c_str());
    if (size == nullptr) size = cups().pwgMediaForPPD(part.c_str());
    if (size != nullptr) return size;
  }
  return nullptr;
}

// The paper the copy is laid out for: the user's own choice for the
// destination (media or PageSize in lpoptions, as the library merged them
// into the destination), else the destination's default.
const pwg_media_t* paper_of(SpoolerJob& job) {
  const cups_dest_t& dest = *job.dest;
  const pwg_media_t* size = paper_named(cups().cupsGetOption("media", dest.num_options, dest.options));
  if (size == nullptr) size = paper_named(cups().cupsGetOption("PageSize", dest.num_options, dest.options));
  if (size != nullptr) return size;
  cups_dinfo_t* info = cups().cupsCopyDestInfo(job.http, job.dest);
  if (info != nullptr) {
    ipp_attribute_t* media = cups().cupsFindDestDefault(job.http, job.dest, info, "media");
    size = paper_named(media != nullptr ? cups().ippGetString(media, 0, nullptr) : nullptr);
    cups().cupsFreeDestInfo(info);
  }
  return size;
}

// The job's options: the text layout for the paper, then every option the
// destination carries for this user that the layout does not set, as the
// spooler's own lp command sends them.
int job_options(SpoolerJob& job, cups_option_t** options) {
  const pwg_media_t* size = paper_of(job);
  const std::string layout =
      text_job_options(size != nullptr ? size->width : 0, size != nullptr ? size->length : 0);
  int count = cups().cupsParseOptions(layout.c_str(), 0, options);
  const cups_dest_t& dest = *job.dest;
  for (int i = 0; i < dest.num_options; ++i) {
    const cups_option_t& option = dest.options[i];
    if (cups().cupsGetOption(option.name, count, *options) == nullptr) {
      count = cups().cupsAddOption(option.name, option.value, count, options);
    }
  }
  return count;
}

// Why no destination was found: the name asked for, the one the environment
// gives, or no default at all.
std::string no_destination(const std::string& name) {
  if (!name.empty()) return "the print scheduler has no destination named " + printable(name);
  const char* from = "LPDEST";
  const char* chosen = std::getenv("LPDEST");
  if (chosen == nullptr || *chosen == '\0') {
    from = "PRINTER";
    chosen = std::getenv("PRINTER");
    if (chosen != nullptr && std::string_view(chosen) == "lp") chosen = nullptr;
  }
  if (chosen != nullptr && *chosen != '\0') {
    return "the print scheduler has no destination named " + printable(chosen) + " (from " + from +
           ")";
  }
  return "there is no default printer destination: choose one with lpoptions -d NAME or "
         "LPDEST=NAME";
}

}  // namespace

SpoolerJob* open_spooler_job(std::string_view destination, const std::string& title,
                             std::string& why) {
  // A machine without the library has no spooler to reach.
  if (cups_api() == nullptr) {
    why = "the print spooler's client library (libcups.so.2) cannot be loaded";
    raise_failure(FailureMessage::device_unavailable);
  }
  cups().cupsSetPasswordCB2(no_password, nullptr);
  http_t* http = connect_scheduler(connect_timeout_ms, true);
  auto* job = new SpoolerJob;
  job->http = http;
  if (job->http == nullptr) unavailable(job, why, "no print scheduler answers at " + scheduler_name());
  // A scheduler that stops answering fails the run rather than holding it.
  cups().httpSetTimeout(job->http, wait_step_seconds, on_wait, &job->wait);

  const std::string name(destination);
  begin_wait(job->wait);
  job->dest = cups().cupsGetNamedDest(job->http, name.empty() ? nullptr : name.c_str(), nullptr);
  rethrow_keys(job);
  if (job->dest == nullptr) {
    const std::string fault = scheduler_fault(*job);
    unavailable(job, why, fault.empty() ? no_destination(name) : fault);
  }
  const std::string dest_name = printable(job->dest->name);
  const char* accepting =
      cups().cupsGetOption("printer-is-accepting-jobs", job->dest->num_options, job->dest->options);
  if (accepting != nullptr && std::string_view(accepting) == "false") {
    unavailable(job, why, "the printer destination " + dest_name + " is not accepting jobs");
  }

  cups_option_t* options = nullptr;
  begin_wait(job->wait);
  const int option_count = job_options(*job, &options);
  if (job->wait.stopped) cups().cupsFreeOptions(option_count, options);
  rethrow_keys(job);
  begin_wait(job->wait);
  job->job_id =
      cups().cupsCreateJob(job->http, job->dest->name, title.c_str(), option_count, options);
  cups().cupsFreeOptions(option_count, options);
  rethrow_keys(job);
  if (job->job_id <= 0) {
    const std::string fault = scheduler_fault(*job);
    unavailable(job, why,
                fault.empty() ? "the printer destination " + dest_name + " refused the job: " + scheduler_said()
                              : fault);
  }
  begin_wait(job->wait);
  const http_status_t started = cups().cupsStartDocument(job->http, job->dest->name, job->job_id,
                                                         "moontrack", document_format, 1);
  if (job->wait.stopped || started != HTTP_STATUS_CONTINUE) {
    const std::string fault = scheduler_fault(*job);
    std::string reason = fault.empty()
        ? "the printer destination " + dest_name + " refused the job: " + scheduler_said() : fault;
    const std::exception_ptr stopped = job->wait.stopped;
    cancel_spooler_job(job);
    if (stopped) std::rethrow_exception(stopped);
    why = std::move(reason);
    raise_failure(FailureMessage::device_unavailable);
  }
  prepare_cancel_at_signal(*job);
  return job;
}

void write_spooler_byte(SpoolerJob& job, unsigned char code, std::string& why) {
  const char byte = static_cast<char>(code);
  begin_wait(job.wait);
  bool written =
      !job.broken && cups().cupsWriteRequestData(job.http, &byte, 1) == HTTP_STATUS_CONTINUE;
  if (written && code == 10) written = cups().httpFlushWrite(job.http) >= 0;
  if (job.wait.stopped) {
    // The document is cut somewhere in this byte's buffer: it can only be
    // cancelled now.
    job.broken = true;
    std::rethrow_exception(job.wait.stopped);
  }
  if (!written) {
    job.broken = true;
    why = job.wait.gave_up
        ? "the print scheduler at " + scheduler_name() + " stopped answering while the copy was sent"
        : "the connection to the print scheduler was lost while the copy was sent";
    raise_failure(FailureMessage::device_io_error);
  }
}

bool spooler_job_broken(const SpoolerJob& job) { return job.broken; }

bool finish_spooler_job(SpoolerJob* job, std::string& why) {
  if (job == nullptr) return true;
  bool finished = false;
  if (!job->broken) {
    // Anything at or above the redirection codes is an error.
    begin_wait(job->wait);
    finished = cups().cupsFinishDocument(job->http, job->dest->name) < IPP_STATUS_REDIRECTION_OTHER_SITE;
    if (job->wait.stopped) {
      const std::exception_ptr stopped = job->wait.stopped;
      cancel_spooler_job(job);
      std::rethrow_exception(stopped);
    }
    if (!finished) {
      why = job->wait.gave_up ? scheduler_fault(*job)
                              : "the print scheduler did not take the whole job: " + scheduler_said();
    }
  }
  if (!finished) {
    if (job->broken) why = "the connection to the print scheduler was lost while the copy was sent";
    cancel_spooler_job(job);
    return false;
  }
  release(job);
  return true;
}

void cancel_spooler_job(SpoolerJob* job) {
  if (job == nullptr) return;
  // The job's own connection is in the middle of its document. The keys are
  // not acted on here: this is part of the run's end, or of a failure.
  http_t* http = connect_scheduler(cancel_connect_timeout_ms, false);
  if (http != nullptr) {
    SchedulerWait wait;
    wait.limit = cancel_limit_seconds;
    wait.keys_act = false;
    cups().httpSetTimeout(http, wait_step_seconds, on_wait, &wait);
    cups().cupsCancelJob2(http, job->dest->name, job->job_id, 0);
    cups().httpClose(http);
  }
  release(job);
}

void cancel_spooler_job_at_signal() {
  if (at_signal.armed == 0) return;
  at_signal.armed = 0;
  const int saved_errno = errno;
  const int fd = socket(at_signal.address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd >= 0) {
    constexpr int wait_ms = 2000;
    pollfd p{fd, POLLOUT, 0};
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&at_signal.address),
                             at_signal.address_length) == 0;
    if (!connected && errno == EINPROGRESS) connected = poll(&p, 1, wait_ms) == 1 && (p.revents & POLLOUT) != 0;
    std::size_t sent = 0;
    while (connected && sent < at_signal.request_length) {
      const ssize_t n =
          send(fd, at_signal.request + sent, at_signal.request_length - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        connected = poll(&p, 1, wait_ms) == 1;
      } else {
        connected = false;
      }
    }
    // The answer, so that the request has been read before the socket goes.
    if (connected) {
      p.events = POLLIN;
      char answer[512];
      if (poll(&p, 1, wait_ms) == 1) {
        [[maybe_unused]] const ssize_t got = read(fd, answer, sizeof answer);
      }
    }
    close(fd);
  }
  errno = saved_errno;
}

}  // namespace moontrack
