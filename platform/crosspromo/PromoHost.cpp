/*
 * Fetches promotion content from the web or from bundled files behind one polled interface.
 * DefaultPromoHost::Fetch picks the route by URL prefix: web URLs become an engine::WebRequest
 * wrapped in WebFetch, while bundled ones are read during the call and returned as a
 * FinishedFetch. Refusals and bundled read failures also come back as finished fetches, so callers
 * handle them through the same polling as a failed download.
 */
#include "platform/crosspromo/PromoHost.h"

#include "engine/net/WebRequest.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"


namespace platform {

namespace {

std::unique_ptr<PromoHost>& Slot() {
    static std::unique_ptr<PromoHost> host;
    return host;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A fetch whose result is known at once (bundled files, refused URLs).
class FinishedFetch : public PromoFetch {
public:
    // Doubles as the success flag: an empty text means success, so a failure needs a non-empty
    // message.
    std::string m_error;
    std::string m_text;
    engine::Picture m_picture;
    bool isDone() const override { return true; }
    bool succeeded() const override { return m_error.empty(); }
    std::string error() const override { return m_error; }
    const std::string& text() const override { return m_text; }
    const engine::Picture& picture() const override { return m_picture; }
};

// Forwards to the request and shares ownership, keeping the text and picture it returns by
// reference alive.
class WebFetch : public PromoFetch {
public:
    explicit WebFetch(std::shared_ptr<engine::WebRequest> request) : m_request(std::move(request)) {}
    bool isDone() const override { return m_request->isDone(); }
    bool succeeded() const override { return m_request->succeeded(); }
    std::string error() const override { return m_request->error(); }
    const std::string& text() const override { return m_request->text(); }
    const engine::Picture& picture() const override { return m_request->picture(); }

private:
    std::shared_ptr<engine::WebRequest> m_request;
};

std::shared_ptr<PromoFetch> Failed(std::string why) {
    auto f = std::make_shared<FinishedFetch>();
    f->m_error = std::move(why);
    return f;
}

}  // namespace

PromoHost& PromoHost::Instance() {
    if (!Slot()) Slot() = std::make_unique<DefaultPromoHost>();
    return *Slot();
}

// Destroys the previous host, so references from Instance() end here. After null, the next
// Instance() call creates a fresh default host whose request count starts at 0.
void PromoHost::SetInstance(std::unique_ptr<PromoHost> host) { Slot() = std::move(host); }

bool PromoHost::IsWebUrl(const std::string& url) { return StartsWith(url, "http://") || StartsWith(url, "https://"); }
bool PromoHost::IsBundledUrl(const std::string& url) { return StartsWith(url, kBundledScheme); }

std::filesystem::path DefaultPromoHost::ResolveBundled(const std::string& url, std::string& error) {
    std::string relative = url.substr(std::string(kBundledScheme).size());
    // The slash is part of the test, so a sibling folder such as "CrossPromoOld" does not match.
    if (relative.rfind(std::string(kBundledFolder) + "/", 0) != 0) {
        error = "Bundled content lives below " + std::string(kBundledScheme) + kBundledFolder + "/: " + url;
        return {};
    }
    auto file = engine::Resources::AssetFile(relative);
    if (!file) {
        error = "No bundled file for " + url;
        return {};
    }
    return *file;
}

std::shared_ptr<PromoFetch> DefaultPromoHost::Fetch(const PromoRequest& request) {
    // Counted before any check, so refused URLs are included.
    ++m_requests;
    if (IsWebUrl(request.url)) {
        auto web = engine::WebRequest::Get(request.url);
        // Timeout, size limit and target are set before Send() starts the request. A text body
        // needs no target.
        web->SetTimeout(request.timeoutSeconds).SetMaxBytes(request.maxBytes);
        if (request.body == PromoRequest::Body::File) web->SetTarget(engine::WebRequest::Target::File, request.file);
        if (request.body == PromoRequest::Body::Picture) web->SetTarget(engine::WebRequest::Target::Picture);
        return std::make_shared<WebFetch>(web->Send());
    }
    if (!IsBundledUrl(request.url)) return Failed("Unsupported URL (only http, https and bundled content): " + request.url);

    std::string error;
    const std::filesystem::path source = ResolveBundled(request.url, error);
    if (source.empty()) return Failed(error);
    auto bytes = engine::Files::ReadAll(source, &error);
    if (!bytes) return Failed("Cannot read " + source.string() + ": " + error);
    auto f = std::make_shared<FinishedFetch>();
    f->m_text = std::move(*bytes);
    // A body of exactly maxBytes passes. The test comes before decoding or writing, so an
    // oversized body never replaces the target file.
    if (f->m_text.size() > request.maxBytes) return Failed("Body larger than " + std::to_string(request.maxBytes) + " bytes");
    if (request.body == PromoRequest::Body::Picture) {
        auto picture = engine::Picture::Decode(f->m_text, &error);
        if (!picture) return Failed("Not a picture: " + error);
        f->m_picture = std::move(*picture);
        // The raw bytes are dropped once decoded; a picture fetch leaves text() empty, and so does
        // a file fetch below.
        f->m_text.clear();
    } else if (request.body == PromoRequest::Body::File) {
        // Writes the target during the call, so the file is in place by the time the caller gets a
        // successful fetch.
        if (!engine::Files::ReplaceAtomically(request.file, f->m_text, &error)) return Failed(error);
        f->m_text.clear();
    }
    return f;
}

}  // namespace platform
