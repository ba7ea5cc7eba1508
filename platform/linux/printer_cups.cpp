#include "platform/linux/printer_cups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/device_codes.h"
#include "platform/linux/errors.h"
#include "platform/linux/printer_pdf.h"

namespace platform {
namespace {

constexpr int kProcessing = 4;
constexpr int kStopped = 5;
constexpr int kConnectMilliseconds = 10000;
constexpr int kAnswerSeconds = 30;
constexpr auto kJobPoll = std::chrono::milliseconds(200);
constexpr size_t kChunk = kTransferBytes;

std::string SpoolDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// libcups asks for a password on the terminal by default, which would write
// over the screen and read the operator's keys; a queue that wants one is
// refused instead.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

int GiveUp(http_t*, void*) { return 0; }

// Whether one of the comma-separated keywords passes `test`.
template <class Test>
bool AnyReason(const std::string& reasons, Test test) {
  size_t from = 0;
  while (from <= reasons.size()) {
    size_t comma = reasons.find(',', from);
    std::string_view word = std::string_view(reasons).substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (test(word)) return true;
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return false;
}

bool HasReason(const std::string& reasons, std::string_view keyword) {
  // "media-empty-error" and "media-empty-warning" are the same state.
  return AnyReason(reasons, [&](std::string_view word) { return word.starts_with(keyword); });
}

// The codes of failures met while talking to the server: one that cannot be
// reached or has no such queue does not answer; one that answers no refuses.
int ServerCode(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:  // libcups's word for a broken connection
    case IPP_STATUS_ERROR_TIMEOUT:
    case IPP_STATUS_ERROR_DEVICE:
    case IPP_STATUS_ERROR_TEMPORARY:
      return kDeviceTimeout;
    default:
      return kDeviceFault;
  }
}

// What one job needs of the server, freed in the right order.
struct Server {
  cups_dest_t* dest = nullptr;
  http_t* http = nullptr;
  cups_dinfo_t* info = nullptr;
  Server() = default;
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  ~Server() {
    if (info != nullptr) cupsFreeDestInfo(info);
    if (http != nullptr) httpClose(http);
    if (dest != nullptr) cupsFreeDests(1, dest);
  }
};

// Connects to the server and finds `queue` there; false with the server's words.
bool Connect(Server& server, const std::string& queue, std::string& words) {
  cupsSetPasswordCB2(NoPassword, nullptr);
  // The queues named here are the local server's, as for lp; its address may
  // be a socket (CUPS_SERVER, client.conf).
  server.http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds,
                             nullptr);
  if (server.http == nullptr) {
    words = cupsLastErrorString();
    return false;
  }
  // A server that stops answering half-way is a printer that times out, not
  // a program that hangs in front of the operator.
  httpSetTimeout(server.http, std::min(kAnswerSeconds, JobWaitSeconds()), GiveUp, nullptr);
  // The destination lookup below makes requests of its own that do not keep
  // to that time: a server that takes the connection and says nothing is
  // found out first by one request that does.
  ipp_t* answer = cupsDoRequest(server.http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
  if (answer == nullptr) {
    words = cupsLastErrorString();
    return false;
  }
  ippDelete(answer);
  server.dest = cupsGetNamedDest(server.http, queue.empty() ? nullptr : queue.c_str(), nullptr);
  if (server.dest == nullptr) {
    words = cupsLastErrorString();
    return false;
  }
  return true;
}

std::string Text(ipp_t* response, const char* name) {
  ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
  std::string text;
  for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
    const char* value = ippGetString(attribute, i, nullptr);
    if (value == nullptr) continue;
    if (!text.empty()) text += ',';
    text += value;
  }
  return text;
}

// The queue's state as the server has it now (the destination's own options
// are what it was when it was looked up).
bool ReadState(Server& server, QueueState& queue, std::string& words) {
  const char* uri = cupsGetOption("printer-uri-supported", server.dest->num_options, server.dest->options);
  if (uri == nullptr) {
    words = "la cola no tiene dirección IPP";
    return false;
  }
  static const char* const kWanted[] = {"printer-state", "printer-state-message", "printer-state-reasons",
                                        "printer-is-accepting-jobs", "printer-make-and-model"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  ipp_t* response = cupsDoRequest(server.http, request, "/");
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    words = cupsLastErrorString();
    ippDelete(response);
    return false;
  }
  queue.found = true;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) queue.state = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    queue.accepting = ippGetBoolean(a, 0) != 0;
  queue.reasons = Text(response, "printer-state-reasons");
  queue.message = Text(response, "printer-state-message");
  queue.makeAndModel = Text(response, "printer-make-and-model");
  ippDelete(response);
  return true;
}

// What the server says of one job.
struct JobState {
  int state = IPP_JSTATE_PENDING;
  std::string reasons;  // job-state-reasons
  std::string message;  // job-state-message
};

bool ReadJob(Server& server, int job, JobState& state, std::string& words) {
  const char* uri = cupsGetOption("printer-uri-supported", server.dest->num_options, server.dest->options);
  static const char* const kWanted[] = {"job-state", "job-state-reasons", "job-state-message"};
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri != nullptr ? uri : "");
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kWanted)), nullptr, kWanted);
  ipp_t* response = cupsDoRequest(server.http, request, "/");
  if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    words = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? "el trabajo ya no está en el servidor"
                                                           : cupsLastErrorString();
    ippDelete(response);
    return false;
  }
  if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) state.state = ippGetInteger(a, 0);
  state.reasons = Text(response, "job-state-reasons");
  state.message = Text(response, "job-state-message");
  ippDelete(response);
  return true;
}

// The printer's words on a queue: its message, else its reasons.
std::string QueueWords(const QueueState& queue) {
  if (!queue.message.empty()) return queue.message;
  if (!queue.reasons.empty() && queue.reasons != "none") return queue.reasons;
  return queue.state == kStopped ? "cola detenida" : !queue.accepting ? "la cola no acepta trabajos" : "";
}

// Reasons by which a printer says it cannot be reached at all.
bool Unreachable(const QueueState& queue) {
  return HasReason(queue.reasons, "offline") || HasReason(queue.reasons, "shutdown") ||
         HasReason(queue.reasons, "timed-out");
}

// The printer is taking a job: it is processing, connected to its device,
// and no reason says it has stopped printing (a jam, an open door).
bool DeviceTakesData(const QueueState& queue) {
  return queue.state == kProcessing && !HasReason(queue.reasons, "connecting-to-device") &&
         !AnyReason(queue.reasons, [](std::string_view word) { return word.ends_with("-error"); });
}

// The server has the job; it is printed once the printer has taken it whole.
// While the printer takes data the wait goes on; while it cannot (its device
// does not answer, the job is held or queued behind nothing) the wait has a
// bound. A printer that says it cannot be reached ends the wait at once,
// unless it said so before the job was sent (`unreachableBefore`): a reason
// left over from an earlier job must not fail a printer switched on since.
// A job that does not print is cancelled, so that the retry, which sends the
// listing again, prints it once.
int FollowJob(Server& server, int job, bool unreachableBefore, bool (*stopRequested)(), std::string& words) {
  using Clock = std::chrono::steady_clock;
  const auto bound = std::chrono::seconds(JobWaitSeconds());
  auto deadline = Clock::now() + bound;
  auto giveUp = [&](int code, std::string said) {
    words = std::move(said);
    cupsCancelDestJob(server.http, server.dest, job);
    return code;
  };
  for (;;) {
    // Ending, the program can no longer say what became of the job: as any
    // job not reported printed, it is cancelled rather than left to come out
    // later, unasked, beside the copy of the next run.
    if (stopRequested != nullptr && stopRequested()) return giveUp(kDeviceTimeout, "el programa termina");
    JobState state;
    QueueState queue;
    if (!ReadJob(server, job, state, words)) return giveUp(kDeviceTimeout, words);
    if (state.state == IPP_JSTATE_COMPLETED) return kOk;
    if (state.state == IPP_JSTATE_CANCELED || state.state == IPP_JSTATE_ABORTED) {
      std::string what = state.state == IPP_JSTATE_CANCELED ? "trabajo cancelado" : "trabajo abortado";
      words = what + (state.message.empty() ? std::string() : ": " + state.message);
      return kDeviceFault;
    }
    // A queue removed under the job takes the job with it.
    if (!ReadState(server, queue, words)) return giveUp(kDeviceTimeout, words);
    if (int code = QueueCode(queue)) return giveUp(code, QueueWords(queue));
    if (Unreachable(queue) && !unreachableBefore) return giveUp(kDeviceTimeout, QueueWords(queue));
    if (DeviceTakesData(queue)) {
      deadline = Clock::now() + bound;
    } else if (Clock::now() >= deadline) {
      std::string said = QueueWords(queue);
      if (said.empty()) said = state.message.empty() ? state.reasons : state.message;
      int code = HasReason(queue.reasons, "media-empty") || HasReason(queue.reasons, "media-needed") ? kOutOfPaper
                                                                                                     : kDeviceTimeout;
      return giveUp(code, "sin imprimir tras " + std::to_string(bound.count()) + " s" +
                              (said.empty() ? std::string() : ": " + said));
    }
    std::this_thread::sleep_for(kJobPoll);
  }
}

// The server's words, as a line the screen can show.
std::string ScreenLine(std::string_view words) {
  std::string line = Cp437(words);
  for (char& c : line) {
    if (static_cast<uint8_t>(c) < 32 || c == 127) c = ' ';
  }
  if (line.size() > static_cast<size_t>(kColumns)) line.resize(kColumns);
  return line;
}

}  // namespace

int JobWaitSeconds() {
  const char* value = std::getenv("LPT1_WAIT");
  int seconds = 0;
  if (value != nullptr) {
    std::string_view text(value);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size()) seconds = 0;
  }
  return seconds >= 1 && seconds <= kLongestJobWaitSeconds ? seconds : kJobWaitSeconds;
}

int QueueCode(const QueueState& queue) {
  if (!queue.found) return kDeviceTimeout;
  if (queue.state == kStopped) {
    return HasReason(queue.reasons, "media-empty") || HasReason(queue.reasons, "media-needed") ? kOutOfPaper
                                                                                               : kDeviceTimeout;
  }
  if (!queue.accepting) return kDeviceFault;
  return kOk;
}

bool IsRawQueue(const QueueState& queue) { return queue.makeAndModel == "Local Raw Printer"; }

CupsPrinter::CupsPrinter(std::string queue, bool raw, std::string title, bool (*stopRequested)())
    : queue_(std::move(queue)), raw_(raw), title_(std::move(title)), stopRequested_(stopRequested) {}

CupsPrinter::~CupsPrinter() {
  if (spool_ >= 0) ::close(spool_);
}

void CupsPrinter::Fail(std::string_view words) {
  std::string who = queue_.empty() ? std::string("CUPS") : queue_;
  reason_ = ScreenLine(who + ": " + std::string(words));
}

int CupsPrinter::OpenSpool() {
  if (spool_ >= 0) return kOk;
  // An unnamed file: nothing is left behind whatever becomes of the program.
  spool_ = ::open(SpoolDirectory().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (spool_ < 0) {
    int error = errno;
    Fail(std::strerror(error));
    return PrinterCode(error);
  }
  length_ = 0;
  return kOk;
}

int CupsPrinter::ReadQueue(QueueState& queue) {
  Server server;
  std::string words;
  if (!Connect(server, queue_, words) || !ReadState(server, queue, words)) {
    Fail(words);
    return kDeviceTimeout;
  }
  if (int code = QueueCode(queue)) {
    Fail(QueueWords(queue));
    return code;
  }
  return kOk;
}

int CupsPrinter::BeginJob() {
  reason_.clear();
  if (spool_ >= 0) {
    ::close(spool_);
    spool_ = -1;
  }
  if (int code = OpenSpool()) return code;
  QueueState queue;
  return ReadQueue(queue);
}

int CupsPrinter::Write(std::string_view bytes) {
  reason_.clear();
  if (int code = OpenSpool()) return code;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(spool_, bytes.data() + done, bytes.size() - done, length_ + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // A piece of a failed unit stays past length_, where the retried unit
    // writes over it; nothing past length_ is ever sent.
    if (n <= 0) {
      int error = n == 0 ? ENOSPC : errno;
      Fail(std::strerror(error));
      return PrinterCode(error);
    }
    done += static_cast<size_t>(n);
  }
  length_ += static_cast<int64_t>(bytes.size());
  return kOk;
}

int CupsPrinter::ReadSpool(std::string& bytes) {
  bytes.clear();
  bytes.reserve(static_cast<size_t>(length_));
  std::vector<char> chunk(kChunk);
  int64_t offset = 0;
  while (offset < length_) {
    size_t want = static_cast<size_t>(std::min<int64_t>(length_ - offset, static_cast<int64_t>(chunk.size())));
    ssize_t n = ::pread(spool_, chunk.data(), want, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int error = n == 0 ? EIO : errno;
      Fail(std::strerror(error));
      return PrinterCode(error);
    }
    bytes.append(chunk.data(), static_cast<size_t>(n));
    offset += n;
  }
  return kOk;
}

int CupsPrinter::EndJob() {
  reason_.clear();
  if (spool_ < 0) return kOk;
  // A job without a byte prints nothing; the server would refuse it.
  if (length_ > 0) {
    QueueState queue;
    if (int code = ReadQueue(queue)) return code;
    if (int code = Send(raw_ || IsRawQueue(queue), Unreachable(queue))) return code;
  }
  ::close(spool_);
  spool_ = -1;
  length_ = 0;
  return kOk;
}

int CupsPrinter::Send(bool raw, bool unreachableBefore) {
  std::string bytes;
  if (int code = ReadSpool(bytes)) return code;
  const char* format = CUPS_FORMAT_RAW;
  if (!raw) {
    PdfDocument document;
    std::vector<uint8_t> pdf;
    int code = document.Feed(bytes);
    if (code == kOk) code = document.Finish(pdf);
    if (code != kOk) {
      Fail("no se pudo formar el PDF");
      return code;
    }
    bytes.assign(pdf.begin(), pdf.end());
    format = CUPS_FORMAT_PDF;
  }

  Server server;
  std::string words;
  if (!Connect(server, queue_, words)) {
    Fail(words);
    return kDeviceTimeout;
  }
  server.info = cupsCopyDestInfo(server.http, server.dest);
  int job = 0;
  ipp_status_t created = cupsCreateDestJob(server.http, server.dest, server.info, &job, title_.c_str(), 0, nullptr);
  if (created > IPP_STATUS_OK_CONFLICTING || job == 0) {
    Fail(cupsLastErrorString());
    return ServerCode(cupsLastError());
  }
  bool started = cupsStartDestDocument(server.http, server.dest, server.info, job, title_.c_str(), format, 0,
                                       nullptr, 1) == HTTP_STATUS_CONTINUE;
  bool sent = started;
  for (size_t done = 0; sent && done < bytes.size(); done += kChunk) {
    size_t size = std::min(kChunk, bytes.size() - done);
    sent = cupsWriteRequestData(server.http, bytes.data() + done, size) == HTTP_STATUS_CONTINUE;
  }
  // Finishing also ends a request whose data stopped half-way.
  ipp_status_t finished = started ? cupsFinishDestDocument(server.http, server.dest, server.info) : cupsLastError();
  if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
    ipp_status_t status = finished > IPP_STATUS_OK_CONFLICTING ? finished : IPP_STATUS_ERROR_INTERNAL;
    Fail(cupsLastErrorString());
    // Half a listing must not come out of the printer; the retry sends it whole.
    cupsCancelDestJob(server.http, server.dest, job);
    return ServerCode(status);
  }
  if (int code = FollowJob(server, job, unreachableBefore, stopRequested_, words)) {
    Fail(words);
    return code;
  }
  return kOk;
}

}  // namespace platform
