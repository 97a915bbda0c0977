// SPDX-License-Identifier: GPL-3.0-or-later
// The spooler through libcups: no command is run, so nothing the operator
// answers (the station name goes into the job title) can change what is done.
//
// The library is loaded when the first character is printed, not when the
// program starts: it brings some thirty libraries of its own, which would
// more than double the memory of every run, printed or not.
#include <cups/cups.h>
#include <cups/pwg.h>
#include <dlfcn.h>

#include <type_traits>

#include "numeric/run_failure.h"
#include "printer/spooler_job.h"

namespace moontrack {

struct SpoolerJob {
  http_t* http = nullptr;
  cups_dest_t* dest = nullptr;
  int job_id = 0;
  bool broken = false;  // a write failed: the document cannot be ended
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
  decltype(&::cupsParseOptions) cupsParseOptions = nullptr;
  decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
  decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
  decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
  decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
  decltype(&::httpFlushWrite) httpFlushWrite = nullptr;
  decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::cupsCopyDestInfo) cupsCopyDestInfo = nullptr;
  decltype(&::cupsFindDestDefault) cupsFindDestDefault = nullptr;
  decltype(&::ippGetString) ippGetString = nullptr;
  decltype(&::pwgMediaForPWG) pwgMediaForPWG = nullptr;
  decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
};

// The functions, or nullptr when the library or one of them is missing.
const CupsApi* cups_api() {
  static const CupsApi* const loaded = [] () -> const CupsApi* {
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static CupsApi api;
    bool complete = true;
    auto load = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
      complete = complete && fn != nullptr;
    };
    load(api.cupsSetPasswordCB2, "cupsSetPasswordCB2");
    load(api.httpConnect2, "httpConnect2");
    load(api.cupsServer, "cupsServer");
    load(api.ippPort, "ippPort");
    load(api.cupsEncryption, "cupsEncryption");
    load(api.httpSetTimeout, "httpSetTimeout");
    load(api.cupsGetNamedDest, "cupsGetNamedDest");
    load(api.cupsGetOption, "cupsGetOption");
    load(api.cupsParseOptions, "cupsParseOptions");
    load(api.cupsCreateJob, "cupsCreateJob");
    load(api.cupsFreeOptions, "cupsFreeOptions");
    load(api.cupsStartDocument, "cupsStartDocument");
    load(api.cupsCancelJob2, "cupsCancelJob2");
    load(api.cupsWriteRequestData, "cupsWriteRequestData");
    load(api.httpFlushWrite, "httpFlushWrite");
    load(api.cupsFinishDocument, "cupsFinishDocument");
    load(api.cupsFreeDests, "cupsFreeDests");
    load(api.httpClose, "httpClose");
    load(api.cupsCopyDestInfo, "cupsCopyDestInfo");
    load(api.cupsFindDestDefault, "cupsFindDestDefault");
    load(api.ippGetString, "ippGetString");
    load(api.pwgMediaForPWG, "pwgMediaForPWG");
    load(api.cupsFreeDestInfo, "cupsFreeDestInfo");
    return complete ? &api : nullptr;
  }();
  return loaded;
}

// The loaded functions; only called once open_spooler_job found them.
const CupsApi& cups() { return *cups_api(); }

constexpr int connect_timeout_ms = 30000;
constexpr double io_timeout_seconds = 30;
constexpr const char* document_format = CUPS_FORMAT_TEXT;

// The run has no one to ask for a password: a scheduler that wants one
// refuses the job instead of prompting on the operator's terminal.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

void release(SpoolerJob* job) {
  if (job->dest != nullptr) cups().cupsFreeDests(1, job->dest);
  if (job->http != nullptr) cups().httpClose(job->http);
  delete job;
}

[[noreturn]] void unavailable(SpoolerJob* job) {
  release(job);
  raise_failure(FailureMessage::device_unavailable);
}

// The options that lay the copy's pages on the paper the destination uses by
// default (the job names no paper of its own).
std::string options_for(SpoolerJob& job) {
  int width = 0;
  int length = 0;
  cups_dinfo_t* info = cups().cupsCopyDestInfo(job.http, job.dest);
  if (info != nullptr) {
    ipp_attribute_t* media = cups().cupsFindDestDefault(job.http, job.dest, info, "media");
    const char* name = media != nullptr ? cups().ippGetString(media, 0, nullptr) : nullptr;
    const pwg_media_t* size = name != nullptr ? cups().pwgMediaForPWG(name) : nullptr;
    if (size != nullptr) {
      width = size->width;
      length = size->length;
    }
    cups().cupsFreeDestInfo(info);
  }
  return text_job_options(width, length);
}

}  // namespace

SpoolerJob* open_spooler_job(std::string_view destination, const std::string& title) {
  // A machine without the library has no spooler to reach.
  if (cups_api() == nullptr) raise_failure(FailureMessage::device_unavailable);
  cups().cupsSetPasswordCB2(no_password, nullptr);
  auto* job = new SpoolerJob;
  job->http = cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr, AF_UNSPEC,
                                  cups().cupsEncryption(), 1, connect_timeout_ms, nullptr);
  if (job->http == nullptr) unavailable(job);
  // A scheduler that stops answering fails the run rather than holding it.
  cups().httpSetTimeout(job->http, io_timeout_seconds, nullptr, nullptr);

  const std::string name(destination);
  job->dest = cups().cupsGetNamedDest(job->http, name.empty() ? nullptr : name.c_str(), nullptr);
  if (job->dest == nullptr) unavailable(job);
  const char* accepting =
      cups().cupsGetOption("printer-is-accepting-jobs", job->dest->num_options, job->dest->options);
  if (accepting != nullptr && std::string_view(accepting) == "false") unavailable(job);

  cups_option_t* options = nullptr;
  const int option_count = cups().cupsParseOptions(options_for(*job).c_str(), 0, &options);
  job->job_id =
      cups().cupsCreateJob(job->http, job->dest->name, title.c_str(), option_count, options);
  cups().cupsFreeOptions(option_count, options);
  if (job->job_id <= 0) unavailable(job);
  if (cups().cupsStartDocument(job->http, job->dest->name, job->job_id, "moontrack",
                               document_format, 1) != HTTP_STATUS_CONTINUE) {
    cups().cupsCancelJob2(job->http, job->dest->name, job->job_id, 0);
    unavailable(job);
  }
  return job;
}

void write_spooler_byte(SpoolerJob& job, unsigned char code) {
  const char byte = static_cast<char>(code);
  bool written =
      !job.broken && cups().cupsWriteRequestData(job.http, &byte, 1) == HTTP_STATUS_CONTINUE;
  if (written && code == 10) written = cups().httpFlushWrite(job.http) >= 0;
  if (!written) {
    job.broken = true;
    raise_failure(FailureMessage::device_io_error);
  }
}

void close_spooler_job(SpoolerJob* job) {
  if (job == nullptr) return;
  if (!job->broken) cups().cupsFinishDocument(job->http, job->dest->name);
  release(job);
}

}  // namespace moontrack
