/*
 * Tests TSimpleHttp against a local TestScoreServer. Argument tests check how AddArg builds a POST
 * body or a GET query string and which bytes it percent-escapes. Transfer and failure tests start
 * a request with DoRequest and then poll GetStatus until it leaves kRunning, and an early status
 * read or the output-file case shows what happens before any polling. Init starts over each time:
 * it drops earlier arguments and abandons a request that is still running.
 */
#include "online/http/simple_http.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../support/test_score_server.h"

namespace {
// Returns the last status it read; if PollUntil gives up, that is still kRunning and the caller's
// comparison fails.
int WaitDone(TSimpleHttp& http)
{
    int status = TSimpleHttp::kRunning;
    PollUntil([&] { return (status = http.GetStatus()) != TSimpleHttp::kRunning; });
    return status;
}

// POST arguments have no leading "?", so substr(2) drops just "v=": "a b" becomes "v=a%20b" and
// then "a%20b".
std::string Escaped(const char* value)
{
    TSimpleHttp http;
    http.Init("http://127.0.0.1/", true);
    http.AddArg("v", value);
    return http.GetArgs().substr(2);
}
}  // namespace

TEST(SimpleHttpArgs, PostBodyStartsWithFirstNameAndJoinsWithAmpersand)
{
    TSimpleHttp http;
    http.Init("http://127.0.0.1/x", true);
    http.AddArg("lang", "en");
    http.AddArg("numScores", 500);
    http.AddArg("empty", "");
    // A null value is sent as an empty value, the same as "".
    http.AddArg("null", nullptr);
    EXPECT_EQ(http.GetArgs(), "lang=en&numScores=500&empty=&null=");
}

TEST(SimpleHttpArgs, GetPutsQuestionMarkBeforeFirstArgument)
{
    TSimpleHttp http;
    http.Init("http://127.0.0.1/x", false);
    http.AddArg("a", "1");
    // Numbers are written in decimal with their sign.
    http.AddArg("b", -7);
    EXPECT_EQ(http.GetArgs(), "?a=1&b=-7");
}

// The second Init drops "a=1" and starts the separators over, so no "?" or "&" is left before "b".
TEST(SimpleHttpArgs, InitClearsArgumentsAndRestartsSeparators)
{
    TSimpleHttp http;
    http.Init("http://127.0.0.1/x", false);
    http.AddArg("a", "1");
    http.Init("http://127.0.0.1/x", true);
    http.AddArg("b", "2");
    EXPECT_EQ(http.GetArgs(), "b=2");
}

// Each listed character becomes "%" followed by two uppercase hex digits.
TEST(SimpleHttpArgs, EscapesEveryByteOfTheTable)
{
    EXPECT_EQ(Escaped(" \"#$%&+,/:;<=>?@[\\]^`{|}"),
              "%20%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D");
}

TEST(SimpleHttpArgs, LeavesOtherBytesUnchanged)
{
    EXPECT_EQ(Escaped("Az09'!()*-._~"), "Az09'!()*-._~");
    // Bytes outside the table pass through raw, including high bytes and control characters.
    EXPECT_EQ(Escaped("\xC3\xA9\x7F\x01\t"), "\xC3\xA9\x7F\x01\t");
    // Base64 text: its three special characters are escaped.
    EXPECT_EQ(Escaped("ab+/c=="), "ab%2B%2Fc%3D%3D");
}

TEST(SimpleHttpArgs, NamesAreNotEscaped)
{
    TSimpleHttp http;
    http.Init("http://127.0.0.1/", true);
    http.AddArg("a b", "c d");
    // Only the value is escaped; the name is sent as given.
    EXPECT_EQ(http.GetArgs(), "a b=c%20d");
}

TEST(SimpleHttpStatus, NoRequestAnswersFailedAndNoContents)
{
    TSimpleHttp http;
    // Before any DoRequest the status is kFailed, even after Init and AddArg.
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetContents(), nullptr);
    http.Init("http://127.0.0.1/", true);
    http.AddArg("a", "1");
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kFailed);
}

TEST(SimpleHttpTransfer, PostSendsExactBodyAndReceivesReply)
{
    TestScoreServer server;
    server.QueueReply(TestReply::Xml("<hiscore><ok/></hiscore>"));
    TSimpleHttp http;
    http.Init(server.Url().c_str(), true);
    http.AddArg("game", "demo game");
    http.AddArg("score", "a+b/c=");
    http.DoRequest(0);
    // Contents stay null until the transfer has finished.
    EXPECT_EQ(http.GetContents(), nullptr);
    ASSERT_EQ(WaitDone(http), TSimpleHttp::kFinished);
    ASSERT_NE(http.GetContents(), nullptr);
    EXPECT_STREQ(http.GetContents(), "<hiscore><ok/></hiscore>");
    // Finished stays finished.
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kFinished);

    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "POST");
    EXPECT_EQ(reqs[0].target, "/go/hiscore");
    EXPECT_EQ(reqs[0].body, "game=demo%20game&score=a%2Bb%2Fc%3D");
    EXPECT_EQ(reqs[0].headers["user-agent"], "zvlib/Mac");
    // The request carries the fixed user agent and no Expect header.
    EXPECT_EQ(reqs[0].headers.count("expect"), 0u);
}

TEST(SimpleHttpTransfer, GetAppendsArgumentsToAddress)
{
    TestScoreServer server;
    server.QueueReply(TestReply::Xml("fine"));
    TSimpleHttp http;
    http.Init(server.Url("/page").c_str(), false);
    http.AddArg("q", "x y");
    http.AddArg("n", 3);
    http.DoRequest(0);
    ASSERT_EQ(WaitDone(http), TSimpleHttp::kFinished);
    EXPECT_STREQ(http.GetContents(), "fine");
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].target, "/page?q=x%20y&n=3");
    EXPECT_EQ(reqs[0].body, "");
}

TEST(SimpleHttpTransfer, AnEmptyBodyAndAServerErrorPageBothFinishWithTheirStatus)
{
    TestScoreServer server;
    server.QueueReply(TestReply::Xml(""));
    server.QueueReply(TestReply::Error500("<html>boom</html>"));
    TSimpleHttp http;
    http.Init(server.Url().c_str(), true);
    http.DoRequest(0);
    ASSERT_EQ(WaitDone(http), TSimpleHttp::kFinished);
    // An empty body gives an empty string, not null.
    EXPECT_STREQ(http.GetContents(), "");
    EXPECT_EQ(http.GetResponseCode(), 200);

    http.Init(server.Url().c_str(), true);
    // Init clears the previous response code.
    EXPECT_EQ(http.GetResponseCode(), 0);
    http.DoRequest(0);
    // A 500 reply still finishes, with its page as contents; only the response code shows the
    // error.
    ASSERT_EQ(WaitDone(http), TSimpleHttp::kFinished);
    EXPECT_STREQ(http.GetContents(), "<html>boom</html>");
    EXPECT_EQ(http.GetResponseCode(), 500);
}

TEST(SimpleHttpTransfer, LargeBodyArrivesWhole)
{
    std::string big;
    // 50000 digits, large enough that the body cannot come in one read.
    for (int i = 0; i < 50000; ++i)
        big += std::to_string(i % 10);
    TestScoreServer server;
    server.QueueReply(TestReply::Xml(big));
    TSimpleHttp http;
    http.Init(server.Url().c_str(), true);
    http.DoRequest(0);
    ASSERT_EQ(WaitDone(http), TSimpleHttp::kFinished);
    EXPECT_EQ(std::string(http.GetContents()), big);
}

TEST(SimpleHttpFailure, DroppedConnectionFails)
{
    TestScoreServer server;
    server.QueueReply(TestReply::Dropped());
    TSimpleHttp http;
    http.Init(server.Url().c_str(), true);
    http.DoRequest(0);
    EXPECT_EQ(WaitDone(http), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetContents(), nullptr);
}

TEST(SimpleHttpFailure, RefusedConnectionFails)
{
    TSimpleHttp http;
    // A port on which nothing listens, so the connection is refused.
    std::string url = "http://127.0.0.1:" + std::to_string(TestScoreServer::ClosedPort()) + "/go/hiscore";
    http.Init(url.c_str(), true);
    http.DoRequest(0);
    EXPECT_EQ(WaitDone(http), TSimpleHttp::kFailed);
}

TEST(SimpleHttpFailure, NonWebAddressIsRefused)
{
    TSimpleHttp http;
    http.Init("file:///etc/hostname", false);
    http.DoRequest(0);
    EXPECT_EQ(WaitDone(http), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetContents(), nullptr);
}

TEST(SimpleHttpFailure, SlowReplyTimesOutWithoutBlockingPolls)
{
    // The reply would come only as the server ends: the request can end by its time-out alone,
    // and a poll that waited for it would find the request ended rather than running.
    TestScoreServer server;
    server.QueueReply(TestReply::Held("<late/>"));
    TSimpleHttp http;
    // Set before Init on this object, so the 300 ms applies to this request.
    http.SetTimeout(300);
    http.Init(server.Url().c_str(), true);
    http.DoRequest(0);
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kRunning);
    EXPECT_EQ(WaitDone(http), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetContents(), nullptr);
}

TEST(SimpleHttpFailure, InitAbandonsRunningRequest)
{
    TestScoreServer server;
    server.QueueReply(TestReply::Delayed(400, "<first/>"));
    server.QueueReply(TestReply::Xml("<second/>"));
    TSimpleHttp http;
    http.Init(server.Url().c_str(), true);
    http.AddArg("n", 1);
    http.DoRequest(0);
    // GetStatus is read on each pass so the request keeps moving while the test waits for the
    // server to receive it.
    ASSERT_TRUE(PollUntil([&] {
        http.GetStatus();
        return server.RequestCount() == 1;
    }));
    http.Init(server.Url().c_str(), true);
    // The abandoned request reports kFailed and its late "<first/>" reply is never seen.
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetContents(), nullptr);
    http.AddArg("n", 2);
    http.DoRequest(0);
    ASSERT_EQ(WaitDone(http), TSimpleHttp::kFinished);
    EXPECT_STREQ(http.GetContents(), "<second/>");
}

TEST(SimpleHttpOutputFile, BodyGoesToFileAndUnopenableFileAnswers3)
{
    char dir[] = "/tmp/tv_http_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/body.xml";

    TestScoreServer server;
    server.QueueReply(TestReply::Xml("<saved/>"));
    TSimpleHttp http;
    http.Init(server.Url().c_str(), true, path.c_str());
    http.DoRequest(0);
    ASSERT_EQ(WaitDone(http), TSimpleHttp::kFinished);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "<saved/>");

    std::string bad = std::string(dir) + "/missing/body.xml";
    http.Init(server.Url().c_str(), true, bad.c_str());
    http.DoRequest(0);
    // An output file that cannot be opened fails inside DoRequest, with no polling, and no request
    // reaches the server, so the count stays at 1.
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::kOutputFileFailed);
    EXPECT_EQ(http.GetContents(), nullptr);
    EXPECT_EQ(server.RequestCount(), 1u);

    // Removes the file and then the now-empty directory.
    std::remove(path.c_str());
    rmdir(dir);
}
