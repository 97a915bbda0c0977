// SPDX-License-Identifier: GPL-3.0-or-later
// The spooler through libcups: no command is run, so nothing the operator
// answers (the station name goes into the job title) can change what is done.
#include <cups/cups.h>
#include <cups/pwg.h>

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

constexpr int connect_timeout_ms = 30000;
constexpr double io_timeout_seconds = 30;
constexpr const char* document_format = CUPS_FORMAT_TEXT;

// The run has no one to ask for a password: a scheduler that wants one
// refuses the job instead of prompting on the operator's terminal.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

void release(SpoolerJob* job) {
  if (job->dest != nullptr) cupsFreeDests(1, job->dest);
  if (job->http != nullptr) httpClose(job->http);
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
  cups_dinfo_t* info = cupsCopyDestInfo(job.http, job.dest);
  if (info != nullptr) {
    ipp_attribute_t* media = cupsFindDestDefault(job.http, job.dest, info, "media");
    const char* name = media != nullptr ? ippGetString(media, 0, nullptr) : nullptr;
    const pwg_media_t* size = name != nullptr ? pwgMediaForPWG(name) : nullptr;
    if (size != nullptr) {
      width = size->width;
      length = size->length;
    }
    cupsFreeDestInfo(info);
  }
  return text_job_options(width, length);
}

}  // namespace

SpoolerJob* open_spooler_job(std::string_view destination, const std::string& title) {
  cupsSetPasswordCB2(no_password, nullptr);
  auto* job = new SpoolerJob;
  job->http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           connect_timeout_ms, nullptr);
  if (job->http == nullptr) unavailable(job);
  // A scheduler that stops answering fails the run rather than holding it.
  httpSetTimeout(job->http, io_timeout_seconds, nullptr, nullptr);

  const std::string name(destination);
  job->dest = cupsGetNamedDest(job->http, name.empty() ? nullptr : name.c_str(), nullptr);
  if (job->dest == nullptr) unavailable(job);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", job->dest->num_options, job->dest->options);
  if (accepting != nullptr && std::string_view(accepting) == "false") unavailable(job);

  cups_option_t* options = nullptr;
  const int option_count = cupsParseOptions(options_for(*job).c_str(), 0, &options);
  job->job_id = cupsCreateJob(job->http, job->dest->name, title.c_str(), option_count, options);
  cupsFreeOptions(option_count, options);
  if (job->job_id <= 0) unavailable(job);
  if (cupsStartDocument(job->http, job->dest->name, job->job_id, "moontrack", document_format, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(job->http, job->dest->name, job->job_id, 0);
    unavailable(job);
  }
  return job;
}

void write_spooler_byte(SpoolerJob& job, unsigned char code) {
  const char byte = static_cast<char>(code);
  bool written = !job.broken && cupsWriteRequestData(job.http, &byte, 1) == HTTP_STATUS_CONTINUE;
  if (written && code == 10) written = httpFlushWrite(job.http) >= 0;
  if (!written) {
    job.broken = true;
    raise_failure(FailureMessage::device_io_error);
  }
}

void close_spooler_job(SpoolerJob* job) {
  if (job == nullptr) return;
  if (!job->broken) cupsFinishDocument(job->http, job->dest->name);
  release(job);
}

}  // namespace moontrack
