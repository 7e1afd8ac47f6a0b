/*
 * Sends real HTTP requests through WebRequest to a server inside the test process and checks what
 * comes back: text, files, pictures, headers and the kind of each failure. SetUp adds the routes
 * and then starts the server; a test builds a request, sends it and waits for the result.
 * Completion callbacks take a second path: they are queued for the main thread and run only when
 * it drains the dispatcher, by hand or in a frame tick. The last test needs no server and checks
 * Picture's encoding by itself.
 */
#include "engine/core/FrameLoop.h"
#include "engine/net/MainThreadDispatcher.h"
#include "engine/net/WebRequest.h"
#include "TestHttpServer.h"
#include "tests/support/ReadFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

using engine::MainThreadDispatcher;
using engine::Picture;
using engine::WebRequest;
using Result = WebRequest::Result;

namespace {

Picture Checker() {
    Picture p;
    p.width = 3;
    p.height = 2;
    for (int i = 0; i < 6; ++i) {
        // Six RGBA pixels: even ones are (0, 0, 255, 255) and odd ones (255, 0, 0, 255). As a row
        // is 3 wide, pixel 3 starts the second row with the other colour, so swapped rows or
        // channels would show in a comparison.
        const std::uint8_t v = (i % 2) ? 255 : 0;
        p.pixels.insert(p.pixels.end(), {v, 0, static_cast<std::uint8_t>(255 - v), 255});
    }
    return p;
}

using testsupport::ReadFile;

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = http.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("ETag", "\"v1\"");
            res.set_content("hello sailor", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // At most 150 waits of 10 ms, 1.5 seconds, well past the 0.2 second timeout used
            // against this route; release cuts it short.
            for (int i = 0; i < 150 && !release.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Sends one byte and then holds the body open for up to 500 waits of 10 ms, 5 seconds,
            // so a client is caught in the middle of a download.
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                sink.write("x", 1);
                for (int i = 0; i < 500 && !release.load(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                sink.done();
                return true;
            });
        });
        s.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Checker().EncodePng(), "image/png");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string body(1 << 20, '\0');
            // Byte i holds the low 8 bits of i * 7, so neighbouring bytes differ. Byte 12345, for
            // example, is 86415 mod 256 = 143.
            for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
            res.set_content(body, "application/octet-stream");
        });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        s.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        s.Get("/conditional", [](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("If-None-Match") == "\"v1\"") {
                res.status = 304;
                return;
            }
            res.set_header("ETag", "\"v1\"");
            res.set_content("{}", "application/json");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Token") + "|" +
                                (req.has_header("X-Evil") ? "evil" : "clean") + "|" + req.body,
                            "text/plain");
        });
        http.Start();
    }
    void TearDown() override {
        // Set before Stop, which joins the server thread: a handler still waiting in /slow or
        // /hang would otherwise hold up the test until its waits ran out. The handlers also read
        // this fixture's members, so they must have ended before those are destroyed.
        release = true;
        http.Stop();
        MainThreadDispatcher::Clear();
    }

    static std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> request) {
        request->Send();
        // EXPECT, since an ASSERT macro returns without a value and so cannot stand in a function
        // that returns one.
        EXPECT_TRUE(request->Wait(10));
        return request;
    }

    TestHttpServer http;
    std::atomic<bool> release{false};
    testsupport::TempFolder folder{"saltmarrow-net"};
    // Initialised from folder, so it has to stay declared after it.
    const std::filesystem::path dir = folder.path();
};

TEST_F(WebRequestTest, DownloadsToMemoryWithHeaders) {
    auto r = Run(WebRequest::Get(http.url("/text")));
    EXPECT_EQ(r->result(), Result::Success) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "hello sailor");
    EXPECT_EQ(r->GetResponseHeader("etag"), "\"v1\"");
    EXPECT_EQ(r->GetResponseHeader("Content-Type"), "text/plain");
    EXPECT_TRUE(r->error().empty());

    auto redirected = Run(WebRequest::Get(http.url("/redirect")));
    EXPECT_EQ(redirected->text(), "hello sailor");
    EXPECT_EQ(redirected->responseCode(), 200);
}

TEST_F(WebRequestTest, FailuresAreReportedByKind) {
    const std::string refused = "http://127.0.0.1:1/nothing";
    struct Case {
        std::string url;
        double timeout;
        WebRequest::Target target;
        Result expected;
        std::string errorFragment;
    } cases[] = {
        {http.url("/missing"), 0, WebRequest::Target::Memory, Result::ProtocolError, "404"},
        {http.url("/slow"), 0.2, WebRequest::Target::Memory, Result::ConnectionError, "Request timeout"},
        {refused, 0, WebRequest::Target::Memory, Result::ConnectionError, "Cannot connect"},
        {"file:///etc/hostname", 0, WebRequest::Target::Memory, Result::ConnectionError, "Unsupported protocol"},
        {http.url("/redirect-file"), 0, WebRequest::Target::Memory, Result::ConnectionError, ""},
        {http.url("/text"), 0, WebRequest::Target::Picture, Result::DataProcessingError, "decode"},
        {"", 0, WebRequest::Target::Memory, Result::ConnectionError, "No URL"},
        {http.url("/big"), 0, WebRequest::Target::Memory, Result::DataProcessingError, "larger than 65536"},
    };
    for (const Case& c : cases) {
        auto request = WebRequest::Get(c.url);
        // The limit of 65536 bytes is set for each case, but only /big, with 1048576, goes over
        // it.
        request->SetTimeout(c.timeout).SetTarget(c.target).SetMaxBytes(64 * 1024);
        Run(request);
        EXPECT_EQ(request->result(), c.expected) << c.url << ": " << request->error();
        EXPECT_NE(request->error().find(c.errorFragment), std::string::npos) << c.url << ": " << request->error();
        EXPECT_FALSE(request->error().empty()) << c.url;
    }
}

TEST_F(WebRequestTest, DownloadsToAFileOnlyWhenComplete) {
    // The test makes neither cache nor movie; the request has to create the folders itself.
    const auto file = dir / "cache" / "movie" / "big.bin";
    auto ok = Run(WebRequest::GetFile(http.url("/big"), file));
    ASSERT_EQ(ok->result(), Result::Success) << ok->error();
    const std::string body = ReadFile(file);
    ASSERT_EQ(body.size(), size_t{1} << 20);
    EXPECT_EQ(body[12345], static_cast<char>(12345 * 7));

    // An error response never replaces what is there, and leaves no partial file.
    const auto kept = dir / "kept.txt";
    { std::ofstream(kept) << "previous"; }
    auto failed = Run(WebRequest::GetFile(http.url("/missing"), kept));
    EXPECT_EQ(failed->result(), Result::ProtocolError);
    EXPECT_EQ(ReadFile(kept), "previous");
    EXPECT_EQ(failed->text(), "no such page") << "the error body is kept for the log";
    // The walk goes down into cache/movie as well, so it also covers the download that succeeded.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".part-"), std::string::npos) << entry.path();
}

TEST_F(WebRequestTest, DecodesPictures) {
    auto r = Run(WebRequest::GetPicture(http.url("/picture.png")));
    ASSERT_EQ(r->result(), Result::Success) << r->error();
    const Picture& p = r->picture();
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.pixels, Checker().pixels);
}

TEST_F(WebRequestTest, AbortEndsARequestInFlight) {
    auto r = WebRequest::Get(http.url("/hang"));
    std::atomic<int> calls{0};
    r->OnComplete([&](WebRequest& done) {
        EXPECT_EQ(done.result(), Result::Cancelled);
        ++calls;
    });
    r->Send();
    // The pause lets the request reach /hang and start receiving, so Abort meets a live transfer.
    // Left alone the route would go on for 5 seconds, so a wait that ends within 2 shows that
    // Abort ended it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(r->isDone());
    const auto start = std::chrono::steady_clock::now();
    r->Abort();
    ASSERT_TRUE(r->Wait(2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(r->result(), Result::Cancelled);
    MainThreadDispatcher::Drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, CompletionRunsOnTheMainThreadInTheFrameLoop) {
    engine::FrameLoop::ResetRuntime();
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> calls{0};
    auto r = WebRequest::Get(http.url("/text"));
    r->OnComplete([&](WebRequest& done) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        EXPECT_EQ(done.text(), "hello sailor");
        ++calls;
    });
    r->Send();
    ASSERT_TRUE(r->Wait(10));
    EXPECT_EQ(calls, 0) << "nothing runs until the main thread drains";
    EXPECT_TRUE(MainThreadDispatcher::installed());
    // The tick drains the queue on this thread; the second tick shows that a callback is dropped
    // once it has run.
    engine::FrameLoop::Tick();
    EXPECT_EQ(calls, 1);
    engine::FrameLoop::Tick();
    EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, PostsBodyAndHeadersWithoutInjection) {
    auto r = WebRequest::Post(http.url("/echo"), R"({"event":"level_start"})");
    r->SetHeader("X-Token", "abc\r\nX-Evil: 1");
    Run(r);
    ASSERT_EQ(r->result(), Result::Success) << r->error();
    // The line break is taken out of the header value and the rest is kept, so the text after it
    // stays part of X-Token and the server sees no X-Evil header. The test sets no Content-Type;
    // Post supplies it.
    EXPECT_EQ(r->text(), "application/json|abcX-Evil: 1|clean|{\"event\":\"level_start\"}");
}

TEST_F(WebRequestTest, ConditionalRequestGetsNotModified) {
    auto first = Run(WebRequest::Get(http.url("/conditional")));
    const std::string etag = first->GetResponseHeader("ETag");
    ASSERT_FALSE(etag.empty());
    auto again = WebRequest::Get(http.url("/conditional"));
    again->SetHeader("If-None-Match", etag);
    Run(again);
    // A 304 counts as Success with no body, so a caller that keeps a cached copy has to look at
    // responseCode.
    EXPECT_EQ(again->result(), Result::Success);
    EXPECT_EQ(again->responseCode(), 304);
    EXPECT_TRUE(again->text().empty());
}

TEST(PictureTest, EncodesAndDecodes) {
    const Picture original = Checker();
    auto png = Picture::Decode(original.EncodePng());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixels, original.pixels);
    auto jpeg = Picture::Decode(original.EncodeJpeg(95));
    ASSERT_TRUE(jpeg);
    // JPEG is lossy and has no alpha channel, so the colours are not compared, only the size and
    // the alpha of the first pixel, which decoding has to fill in.
    EXPECT_EQ(jpeg->width, 3);
    EXPECT_EQ(jpeg->height, 2);
    EXPECT_EQ(jpeg->pixels[3], 255) << "opaque after JPEG";
    std::string error;
    EXPECT_FALSE(Picture::Decode("not a picture", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Picture::Decode("", &error));
    EXPECT_TRUE(Picture{}.EncodeJpeg().empty());
}

}  // namespace
