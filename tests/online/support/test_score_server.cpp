/*
 * Runs a scripted HTTP server on a loopback port in a background thread and helpers that decode
 * form bodies. The constructor binds a kernel-chosen port and starts Run, which polls the
 * listening socket and hands one connection at a time to Serve. Serve reads the headers and body,
 * records the request, takes the next queued reply or else the default, wakes waiters, and then
 * optionally sleeps, drops or answers with Connection: close. mMutex guards mStop, mQueue,
 * mDefault and mRequests, which the test thread and the server thread share.
 */
#include "test_score_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {
// Proxies from the environment must never carry the tests' requests elsewhere.
const bool gProxiesCleared = [] {
    // Runs during static initialisation of this file, before any server exists.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(name);
    return true;
}();

int Listener(int* port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    int one = 1;
    // SO_REUSEADDR lets the port be bound again while older sockets on it linger.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port, which getsockname then reads back.
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

bool ReadMore(int fd, std::string& data)
{
    // A client on a loaded machine may be slow to send; one that has gone ends the read at once.
    pollfd p{fd, POLLIN, 0};
    // A poll result of 0 is the 30-second time-out and a negative one an error; both end the read.
    if (poll(&p, 1, 30000) <= 0)
        return false;
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    // recv returning 0 means the client closed its side.
    if (n <= 0)
        return false;
    data.append(buf, static_cast<size_t>(n));
    return true;
}

void SendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        // send may write only part of the data, hence the loop; MSG_NOSIGNAL turns writing to a
        // closed peer into an error return instead of SIGPIPE, and on that error the rest is
        // silently given up.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Any status other than these three gets the reason phrase "Status".
    default: return "Status";
    }
}
}  // namespace

TestReply TestReply::Xml(std::string body)
{
    TestReply r;
    r.body = std::move(body);
    return r;
}

TestReply TestReply::Error500(std::string body)
{
    TestReply r;
    r.status = 500;
    r.contentType = "text/html";
    r.body = std::move(body);
    return r;
}

TestReply TestReply::Held(std::string body)
{
    // The INT_MAX sleep ends only when the destructor sets mStop; Serve then returns without
    // writing, and because connections are served one at a time, no other request is accepted
    // meanwhile.
    return Delayed(std::numeric_limits<int>::max(), std::move(body));
}

TestReply TestReply::Dropped()
{
    TestReply r;
    // Serve records the request and then returns with nothing written, so Run closes the socket
    // without a response.
    r.drop = true;
    return r;
}

TestReply TestReply::Delayed(int ms, std::string body)
{
    TestReply r = Xml(std::move(body));
    r.delayMs = ms;
    return r;
}

TestScoreServer::TestScoreServer()
{
    (void)gProxiesCleared;
    // Listener throws if the socket cannot be made or bound, so a constructed server always has a
    // port.
    mListen = Listener(&mPort);
    listen(mListen, 16);
    // An unscripted request gets a 404 with a text body, so a test that forgot to queue a reply
    // sees it plainly.
    mDefault.status = 404;
    mDefault.body = "no reply scripted";
    mDefault.contentType = "text/plain";
    // The thread starts last, after mListen and mDefault are set, so Run never sees them
    // half-built.
    mThread = std::thread([this] { Run(); });
}

TestScoreServer::~TestScoreServer()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    // Run notices mStop within its 20 ms poll; joining before closing mListen keeps the thread
    // from polling a closed descriptor.
    mThread.join();
    close(mListen);
}

std::string TestScoreServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

void TestScoreServer::QueueReply(TestReply reply)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mQueue.push_back(std::move(reply));
}

void TestScoreServer::SetDefaultReply(TestReply reply)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mDefault = std::move(reply);
}

std::vector<RecordedRequest> TestScoreServer::Requests() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

size_t TestScoreServer::RequestCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests.size();
}

bool TestScoreServer::WaitForRequests(size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate is checked first, so requests that arrived before the call return true at
    // once; it also guards against spurious wake-ups.
    return mArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return mRequests.size() >= n; });
}

int TestScoreServer::ClosedPort()
{
    int port = 0;
    int fd = Listener(&port);
    // The port was free a moment ago and, once closed, has no listener, so connecting to it is
    // refused.
    close(fd);
    return port;
}

bool TestScoreServer::SleepUnlessStopped(int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // mStop is checked every 5 ms without holding the lock across the sleep; returns false as soon
    // as the server is stopping, true once the full time has passed.
    while (std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mStop)
                return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void TestScoreServer::Run()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mStop)
                return;
        }
        pollfd p{mListen, POLLIN, 0};
        // The short poll time-out bounds how long a stop request waits to be seen.
        if (poll(&p, 1, 20) <= 0)
            continue;
        int fd = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Serve runs on this thread, so a delayed or held reply blocks every later connection.
        Serve(fd);
        close(fd);
    }
}

void TestScoreServer::Serve(int fd)
{
    std::string data;
    size_t headerEnd;
    // A client that closes or stays silent for 30 seconds before the blank line ends the exchange
    // with nothing recorded.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!ReadMore(fd, data))
            return;

    RecordedRequest req;
    std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    size_t sp1 = requestLine.find(' ');
    size_t sp2 = requestLine.find(' ', sp1 + 1);
    // For "POST /go/hiscore HTTP/1.1", the method is POST and the target is /go/hiscore.
    req.method = requestLine.substr(0, sp1);
    req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    // With no header lines after the request line, pos starts at the end and the header loop is
    // skipped.
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        if (e == std::string::npos)
            e = head.size();
        std::string line = head.substr(pos, e - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t v = line.find_first_not_of(' ', colon + 1);
            // Leading spaces of the value are dropped; lines without a colon are ignored, and a
            // repeated header name keeps its last value.
            req.headers[name] = v == std::string::npos ? "" : line.substr(v);
        }
        pos = e + 2;
    }

    size_t length = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end())
        length = std::strtoul(it->second.c_str(), nullptr, 10);
    std::string rest = data.substr(headerEnd + 4);
    while (rest.size() < length)
        if (!ReadMore(fd, rest))
            break;
    // Bytes past Content-Length are discarded; if the client stops early, the shorter body is
    // recorded as received.
    req.body = rest.substr(0, length);

    TestReply reply;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The request is recorded before its reply is chosen, so dropped and held requests still
        // count.
        mRequests.push_back(req);
        if (!mQueue.empty()) {
            reply = mQueue.front();
            mQueue.pop_front();
        } else {
            reply = mDefault;
        }
    }
    // Notifying after the lock is released lets WaitForRequests re-check at once.
    mArrived.notify_all();

    if (reply.delayMs > 0 && !SleepUnlessStopped(reply.delayMs))
        return;
    if (reply.drop)
        return;
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    SendAll(fd, out);
}

std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // "%2B" becomes '+'; a '%' without two hex digits after it is copied as it stands, and
            // '+' is not turned into a space.
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseFormBody(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 0;
    // An empty body yields no pairs, but a trailing '&' yields a final empty pair: "a=1&" gives
    // ("a","1") and ("","").
    while (pos <= body.size() && !body.empty()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string::npos)
            amp = body.size();
        std::string pair = body.substr(pos, amp - pos);
        size_t eq = pair.find('=');
        if (eq == std::string::npos)
            out.emplace_back(PercentDecode(pair), "");
        else
            out.emplace_back(PercentDecode(pair.substr(0, eq)), PercentDecode(pair.substr(eq + 1)));
        pos = amp + 1;
    }
    return out;
}
