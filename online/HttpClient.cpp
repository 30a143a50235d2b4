// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/HttpClient.h"

#include "core/AnsiText.h"
#include "online/RequestBusy.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

#include "online/CurlLibrary.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <iconv.h>
#include <mutex>

namespace vexil {

namespace {

using Clock = std::chrono::steady_clock;

// How often the transfer loop looks at the clock and at the player's Esc while it waits.
constexpr int PollStepMs = 25;
// A download of the mobile package may be large and slow; it ends when it stalls this long, when
// the player gives it up, and at the latest after the cap.
constexpr auto DownloadStallBound = std::chrono::seconds(10);
constexpr auto TransferCapPerDownload = std::chrono::minutes(10);
constexpr long MaxRedirects = 5;

// What libcurl's progress callback looks at: the player's cancel and the request's deadline.
struct Limits {
    const std::atomic<bool> *cancel = nullptr;
    Clock::time_point deadline;
};

int CheckLimits(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *limits = static_cast<const Limits *>(user);
    return limits->cancel->load() || Clock::now() >= limits->deadline ? 1 : 0; // non-zero aborts
}

QByteArray CharsetOf(const QByteArray &contentType)
{
    for (QByteArray part : contentType.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            QByteArray charset = part.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
            return charset;
        }
    }
    return {};
}

// The body read in the charset its server declares: Qt's own decoders for the Unicode forms and
// Latin-1, the C library's iconv for any other; false for a charset neither knows. A byte that
// is no character of the charset is read as U+FFFD and the reading goes on after it.
bool DecodeCharset(const QByteArray &charset, const QByteArray &body, QString &text)
{
    if (const auto encoding = QStringConverter::encodingForName(charset.constData())) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless); // a cut-off end is a character too
        text = decoder.decode(body);
        return true;
    }
    const iconv_t converter = iconv_open("UTF-8", charset.constData());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    QByteArray utf8;
    char chunk[4096];
    char *in = const_cast<char *>(body.constData());
    size_t inLeft = size_t(body.size());
    while (inLeft > 0) {
        char *out = chunk;
        size_t outLeft = sizeof chunk;
        const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        utf8.append(chunk, qsizetype(out - chunk));
        if (done != size_t(-1) || errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (cut short at the end): one byte stands for the replacement character.
        utf8.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    char *out = chunk;
    size_t outLeft = sizeof chunk;
    iconv(converter, nullptr, nullptr, &out, &outLeft); // whatever a stateful charset still holds
    utf8.append(chunk, qsizetype(out - chunk));
    iconv_close(converter);
    text = QString::fromUtf8(utf8);
    return true;
}

// Where the bytes of an answer go: memory (capped) or a file.
struct Sink {
    QByteArray *memory = nullptr;
    QIODevice *file = nullptr;
    qint64 limit = 0; // 0: none
    bool overflow = false;
    bool writeFailed = false;
    Clock::time_point *lastActivity = nullptr;
};

size_t WriteBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t bytes = size * count;
    *sink->lastActivity = Clock::now();
    if (sink->memory) {
        if (sink->limit > 0 && sink->memory->size() + qint64(bytes) > sink->limit) {
            sink->overflow = true;
            return 0; // aborts the transfer
        }
        sink->memory->append(data, qsizetype(bytes));
        return bytes;
    }
    if (sink->file->write(data, qint64(bytes)) != qint64(bytes)) {
        sink->writeFailed = true;
        return 0;
    }
    return bytes;
}

size_t ReadHeader(char *, size_t size, size_t count, void *user)
{
    *static_cast<Clock::time_point *>(user) = Clock::now();
    return size * count;
}

QString CurlText(const CurlLibrary &curl, CURLcode code, const char *detail)
{
    return QString::fromUtf8(*detail ? detail : curl.easy_strerror(code));
}

} // namespace

QByteArray HttpAnswer::AnsiText() const
{
    const QByteArray charset = CharsetOf(ContentType);
    if (charset.isEmpty())
        return Body;
    const QByteArray name = charset.toLower();
    if (name == "windows-1251" || name == "cp1251")
        return Body;
    if (QString text; DecodeCharset(charset, Body, text))
        return ToAnsi(text);
    return Body; // a charset nobody knows: the bytes as they came
}

struct HttpClient::Private {
    std::timed_mutex busy; // one transfer at a time on the shared handle, from whatever thread
    std::unique_ptr<CurlHold> hold; // while the handles exist
    CURL *easy = nullptr;
    CURLM *multi = nullptr;
    QByteArray userAgent;
    int readTimeoutMs = 0;
    int connectTimeoutMs = ConnectTimeoutMs;
    int defaultReadBoundMs = DefaultReadBoundMs;
    int totalBoundMs = TotalBoundMs;
    QByteArray sourceAddress; // CURLOPT_INTERFACE, for tests
    char errorText[CURL_ERROR_SIZE] = {};

    bool Start();
    void ReleaseUnlessSignedIn();
    void Release();
    enum class Kind { Post, Get, Download };
    bool freshConnection = false; // the next transfer opens a connection of its own
    HttpAnswer Perform(Kind kind, const QString &address, const QByteArray &body, const QByteArray &contentType,
                       QIODevice *file);
    // Waits for the handle, starts it when needed, transfers and lets the handle go unless it
    // holds a session.
    HttpAnswer Take(Kind kind, const QByteArray &url, const QByteArray &body, const QByteArray &contentType,
                    QIODevice *file, Clock::time_point deadline, const std::atomic<bool> &cancel);
    HttpAnswer Transfer(Kind kind, const QByteArray &url, const QByteArray &body, const QByteArray &contentType,
                        QIODevice *file, Clock::time_point deadline, const std::atomic<bool> &cancel,
                        const CurlLibrary &curl);
};

HttpClient::HttpClient()
    : d(std::make_unique<Private>())
{
}

// The handles are made for the first request, so that a client costs nothing until it is used.
bool HttpClient::Private::Start()
{
    if (easy && multi)
        return true;
    Release();
    hold = std::make_unique<CurlHold>();
    if (!*hold) {
        hold.reset();
        return false; // the request then fails as one that could not start
    }
    easy = (*hold)->easy_init();
    multi = (*hold)->multi_init();
    if (easy) {
        (*hold)->easy_setopt(easy, CURLOPT_COOKIEFILE, ""); // cookies kept in memory and sent back
        TrustConfiguredCertificates(**hold, easy);
    }
    return easy && multi;
}

void HttpClient::Private::Release()
{
    if (easy)
        (*hold)->easy_cleanup(easy);
    if (multi)
        (*hold)->multi_cleanup(multi);
    easy = nullptr;
    multi = nullptr;
    hold.reset(); // the last hold unloads the library
}

// A client with a club session (its cookies) keeps its handle, so that the session carries over
// to the next request. One without lets the handle go after each request, and with it, once no
// other request runs, the HTTP and TLS libraries: a player who is not signed in to the club does
// not keep them in memory.
void HttpClient::Private::ReleaseUnlessSignedIn()
{
    if (!easy)
        return Release();
    curl_slist *cookies = nullptr;
    if ((*hold)->easy_getinfo(easy, CURLINFO_COOKIELIST, &cookies) == CURLE_OK && cookies) {
        (*hold)->slist_free_all(cookies);
        return;
    }
    Release();
}

HttpClient::~HttpClient()
{
    d->Release();
}

void HttpClient::SetUserAgent(const QByteArray &userAgent)
{
    d->userAgent = userAgent;
}

QByteArray HttpClient::UserAgent() const
{
    return d->userAgent;
}

void HttpClient::SetReadTimeout(int milliseconds)
{
    d->readTimeoutMs = qMax(0, milliseconds);
}

int HttpClient::ReadTimeout() const
{
    return d->readTimeoutMs;
}

void HttpClient::SetConnectTimeoutForTesting(int milliseconds)
{
    d->connectTimeoutMs = qMax(1, milliseconds);
}

void HttpClient::SetDefaultReadBoundForTesting(int milliseconds)
{
    d->defaultReadBoundMs = qMax(1, milliseconds);
}

void HttpClient::SetTotalBoundForTesting(int milliseconds)
{
    d->totalBoundMs = qMax(1, milliseconds);
}

void HttpClient::SetSourceAddressForTesting(const QByteArray &address)
{
    d->sourceAddress = address.isEmpty() ? QByteArray() : "host!" + address;
}

HttpAnswer HttpClient::Post(const QString &address, const QByteArray &body, const QByteArray &contentType)
{
    return d->Perform(Private::Kind::Post, address, body, contentType, nullptr);
}

HttpAnswer HttpClient::PostOnce(const QString &address, const QByteArray &body, const QByteArray &contentType)
{
    d->freshConnection = true;
    HttpAnswer answer = d->Perform(Private::Kind::Post, address, body, contentType, nullptr);
    d->freshConnection = false;
    return answer;
}

HttpAnswer HttpClient::Get(const QString &address)
{
    return d->Perform(Private::Kind::Get, address, {}, {}, nullptr);
}

HttpAnswer HttpClient::DownloadToFile(const QString &address, const QString &path)
{
    HttpAnswer answer;
    if (address.isEmpty() || !IsWebAddress(address)) {
        answer.Failure = address.isEmpty() ? HttpFailure::NoAddress : HttpFailure::BadAddress;
        answer.Error = QStringLiteral("not an http or https address");
        return answer;
    }
    // Written beside the target and renamed over it at the end, so a failed download never
    // leaves half a file where the player expects a whole one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        answer.Failure = HttpFailure::Transfer;
        answer.Error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return answer;
    }
    answer = d->Perform(Private::Kind::Download, address, {}, {}, &file);
    if (!answer.Ok()) {
        file.cancelWriting();
        return answer;
    }
    if (!file.commit()) {
        answer.Failure = HttpFailure::Transfer;
        answer.Error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    }
    return answer;
}

HttpAnswer HttpClient::Private::Perform(Kind kind, const QString &address, const QByteArray &body,
                                        const QByteArray &contentType, QIODevice *file)
{
    HttpAnswer answer;
    if (address.isEmpty()) {
        answer.Failure = HttpFailure::NoAddress;
        answer.Error = QStringLiteral("no address");
        return answer;
    }
    if (!IsWebAddress(address)) {
        answer.Failure = HttpFailure::BadAddress;
        answer.Error = QStringLiteral("not an http or https address: %1").arg(address);
        return answer;
    }
    // The bound runs from the moment the request is asked for, whatever happens after.
    const Clock::time_point deadline = Clock::now()
        + (kind == Kind::Download ? Clock::duration(TransferCapPerDownload)
                                  : Clock::duration(std::chrono::milliseconds(totalBoundMs)));
    const QByteArray url = address.toUtf8();
    RunRequest([&](const std::atomic<bool> &cancel) {
        answer = Take(kind, url, body, contentType, file, deadline, cancel);
    });
    return answer;
}

HttpAnswer HttpClient::Private::Take(Kind kind, const QByteArray &url, const QByteArray &body,
                                     const QByteArray &contentType, QIODevice *file, Clock::time_point deadline,
                                     const std::atomic<bool> &cancel)
{
    HttpAnswer answer;
    auto givenUp = [&answer](const QString &why) {
        answer.Failure = HttpFailure::Cancelled;
        answer.Error = why;
        return answer;
    };
    // Another thread may be using the shared handle (the start-up's sign-in): wait for it, as
    // long as the bound and the player allow.
    std::unique_lock<std::timed_mutex> turn(busy, std::defer_lock);
    while (!turn.try_lock_for(std::chrono::milliseconds(PollStepMs))) {
        if (cancel)
            return givenUp(QStringLiteral("given up"));
        if (Clock::now() >= deadline) {
            answer.Failure = HttpFailure::TimedOut;
            answer.Error = QStringLiteral("the client stayed busy");
            return answer;
        }
    }
    if (cancel)
        return givenUp(QStringLiteral("given up"));
    if (!Start()) {
        Release();
        answer.Failure = HttpFailure::Transfer;
        answer.Error = QStringLiteral("the HTTP library could not start");
        return answer;
    }
    answer = Transfer(kind, url, body, contentType, file, deadline, cancel, **hold);
    ReleaseUnlessSignedIn();
    return answer;
}

HttpAnswer HttpClient::Private::Transfer(Kind kind, const QByteArray &url, const QByteArray &body,
                                         const QByteArray &contentType, QIODevice *file, Clock::time_point deadline,
                                         const std::atomic<bool> &cancel, const CurlLibrary &curl)
{
    HttpAnswer answer;
    Clock::time_point lastActivity = Clock::now();
    Sink sink;
    sink.memory = file ? nullptr : &answer.Body;
    sink.file = file;
    sink.limit = file ? 0 : MaxAnswerBytes;
    sink.lastActivity = &lastActivity;
    Limits limits{&cancel, deadline};

    curl_slist *headers = nullptr;
    headers = curl.slist_append(headers, (QByteArray("Accept: ") + AcceptHeader).constData());
    headers = curl.slist_append(headers, "Expect:"); // answer at once; no 100-continue round trip
    if (kind == Kind::Post)
        headers = curl.slist_append(headers, (QByteArray("Content-Type: ") + contentType).constData());

    // The read bound counts from the moment the request is on its way (the connect has its own
    // bound) and starts again with every byte that arrives; the deadline holds whatever comes.
    const auto readBound = kind == Kind::Download
                               ? std::chrono::duration_cast<std::chrono::milliseconds>(DownloadStallBound)
                               : std::chrono::milliseconds(readTimeoutMs > 0 ? readTimeoutMs : defaultReadBoundMs);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const long stallSeconds = long(std::max<qint64>(1, (readBound.count() + 999) / 1000));

    errorText[0] = '\0';
    curl.easy_setopt(easy, CURLOPT_URL, url.constData());
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, kind == Kind::Download ? 1L : 0L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, MaxRedirects);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_PROXY, ""); // straight to the club, whatever http_proxy says
    curl.easy_setopt(easy, CURLOPT_INTERFACE, sourceAddress.isEmpty() ? nullptr : sourceAddress.constData());
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, left.count())));
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L); // a byte a second at least ...
    curl.easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds); // ... over the read bound
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, CheckLimits);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, &limits);
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl.easy_setopt(easy, CURLOPT_USERAGENT, userAgent.isEmpty() ? nullptr : userAgent.constData());
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl.easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl.easy_setopt(easy, CURLOPT_HEADERDATA, &lastActivity);
    if (kind == Kind::Post) {
        curl.easy_setopt(easy, CURLOPT_POST, 1L);
        curl.easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
        curl.easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    } else {
        curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl.easy_setopt(easy, CURLOPT_FRESH_CONNECT, freshConnection ? 1L : 0L);

    const Clock::time_point started = Clock::now();
    bool connected = false;
    bool timedOut = false;
    bool cancelled = false;
    CURLcode result = CURLE_OK;
    bool finished = false;

    curl.multi_add_handle(multi, easy);
    while (!finished) {
        int running = 0;
        if (curl.multi_perform(multi, &running) != CURLM_OK)
            break;
        int queued = 0;
        while (CURLMsg *message = curl.multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                finished = true;
            }
        }
        if (finished)
            break;
        if (cancel) {
            cancelled = true;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (!connected) {
            curl_off_t pretransfer = 0;
            if (curl.easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK && pretransfer > 0) {
                connected = true;
                lastActivity = now;
            }
        }
        if ((connected && now - lastActivity > readBound) || now >= deadline
            || (!connected && now - started > std::chrono::milliseconds(connectTimeoutMs) + readBound)) {
            timedOut = true;
            break;
        }
        curl.multi_poll(multi, nullptr, 0, PollStepMs, nullptr);
    }
    curl.multi_remove_handle(multi, easy);
    if (!connected) {
        curl_off_t pretransfer = 0;
        connected = curl.easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK && pretransfer > 0;
    }

    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.Status);
    const char *type = nullptr;
    if (curl.easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        answer.ContentType = type;
    curl.easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl.easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl.easy_setopt(easy, CURLOPT_XFERINFODATA, nullptr);
    curl.easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
    curl.slist_free_all(headers);

    if (result == CURLE_ABORTED_BY_CALLBACK) {
        // The progress check stopped it: the player, or the deadline.
        cancelled = cancel.load();
        timedOut = !cancelled;
    }
    if (cancelled) {
        answer.Failure = HttpFailure::Cancelled;
        answer.Error = QStringLiteral("given up");
    } else if (timedOut || result == CURLE_OPERATION_TIMEDOUT) {
        // A connect that timed out inside libcurl is reported as such; so is ours.
        answer.Failure = connected ? HttpFailure::TimedOut : HttpFailure::ConnectFailed;
        answer.Error = connected ? QStringLiteral("no whole answer in time") : QStringLiteral("no connection in time");
    } else if (!finished) {
        answer.Failure = HttpFailure::Transfer;
        answer.Error = QStringLiteral("the HTTP library failed");
    } else if (sink.overflow) {
        answer.Failure = HttpFailure::TooLarge;
        answer.Error = QStringLiteral("the answer is larger than %1 bytes").arg(MaxAnswerBytes);
    } else if (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_HOST
               || result == CURLE_COULDNT_RESOLVE_PROXY) {
        answer.Failure = HttpFailure::ConnectFailed;
        answer.Error = CurlText(curl, result, errorText);
    } else if (result != CURLE_OK) {
        answer.Failure = HttpFailure::Transfer;
        answer.Error = sink.writeFailed ? QStringLiteral("cannot write the file") : CurlText(curl, result, errorText);
    } else if (answer.Status < 200 || answer.Status > 299) {
        answer.Failure = HttpFailure::HttpStatus;
        answer.Error = QStringLiteral("HTTP status %1").arg(answer.Status);
    }
    if (!answer.Ok() && !file)
        answer.Body.clear();
    return answer;
}

HttpAnswer HttpGet(const QString &address)
{
    HttpClient fresh;
    return fresh.Get(address);
}

bool DownloadUrlToFile(const QString &address, const QString &path)
{
    HttpClient fresh;
    return fresh.DownloadToFile(address, path).Ok();
}

} // namespace vexil
