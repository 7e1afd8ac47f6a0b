#include "kit/ScreenFader.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Ref;
using engine::ui::CanvasGroup;

namespace {
engine::InstanceSlot<ScreenFader>& Current() {
    static engine::InstanceSlot<ScreenFader> fader;
    return fader;
}

engine::ui::CanvasGroup* MakeLook(engine::Transform* parent, const char* name, engine::Color colour, const char* caption,
                                  engine::Color captionColour) {
    engine::GameObject* go = engine::ui::CreateUiObject(name, parent);
    auto* rect = go->GetComponent<engine::ui::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* image = go->AddComponent<engine::ui::Image>();
    image->color = colour;
    auto* group = go->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    if (caption) {
        engine::GameObject* label = engine::ui::CreateUiObject(std::string(name) + "Text", go->transform());
        auto* lr = label->GetComponent<engine::ui::RectTransform>();
        lr->anchorMin = {0, 0};
        lr->anchorMax = {1, 1};
        lr->sizeDelta = {0, 0};
        auto* text = label->AddComponent<engine::ui::Text>();
        text->text = caption;
        text->fontSize = 48;
        text->alignment = engine::ui::TextAnchor::MiddleCenter;
        text->color = captionColour;
        text->raycastTarget = false;
    }
    return group;
}
}  // namespace

bool ScreenFader::Exists() { return static_cast<bool>(Current()); }

ScreenFader* ScreenFader::Instance() {
    if (ScreenFader* f = Current().get()) return f;
    engine::GameObject* go = engine::GameObject::Create("ScreenFader");
    return go->AddComponent<ScreenFader>();  // Awake registers it and builds its overlay
}

bool ScreenFader::IsFading() {
    ScreenFader* f = Current().get();
    return f && f->m_fading;
}

void ScreenFader::Awake() {
    if (ScreenFader* other = Current().get(); other && other != this) {
        engine::Debug::LogWarning("ScreenFader: there is one already (on '", other->gameObject()->name(), "'); '",
                                  gameObject()->name(), "' removes itself");
        engine::Destroy(gameObject());
        return;
    }
    Current().Set(this);
    if (!faderCanvasGroup && !loadingCanvasGroup && !gameOverCanvasGroup) BuildDefaultOverlay();
    engine::DontDestroyOnLoad(transform()->root()->gameObject());
}

void ScreenFader::OnDestroy() {
    Current().Clear(this);
}

void ScreenFader::BuildDefaultOverlay() {
    auto* canvas = gameObject()->GetComponent<engine::ui::Canvas>();
    if (!canvas) {
        engine::ui::EnsureRectTransform(gameObject());
        canvas = gameObject()->AddComponent<engine::ui::Canvas>();
    }
    // The fader's looks are laid out in the units of every other canvas.
    if (!gameObject()->GetComponent<engine::ui::CanvasScaler>()) gameObject()->AddComponent<engine::ui::CanvasScaler>();
    canvas->sortingOrder = engine::ui::Canvas::kScreenCoverOrder;  // above every other canvas, modal panels too
    faderCanvasGroup = MakeLook(transform(), "Black", engine::Color::black(), nullptr, engine::Color::white());
    loadingCanvasGroup = MakeLook(transform(), "Loading", engine::Color::FromBytes(24, 40, 56), "Loading...",
                                  engine::Color::FromBytes(244, 222, 170));
    gameOverCanvasGroup = MakeLook(transform(), "GameOver", engine::Color::FromBytes(70, 8, 8), "GAME OVER",
                                   engine::Color::FromBytes(230, 60, 40));
}

CanvasGroup* ScreenFader::GroupFor(FadeType type) const {
    switch (type) {
        case FadeType::Black: return faderCanvasGroup.get();
        case FadeType::Loading: return loadingCanvasGroup ? loadingCanvasGroup.get() : faderCanvasGroup.get();
        case FadeType::GameOver: return gameOverCanvasGroup ? gameOverCanvasGroup.get() : faderCanvasGroup.get();
    }
    return faderCanvasGroup.get();
}

float ScreenFader::alphaOf(FadeType type) const {
    CanvasGroup* g = GroupFor(type);
    return g ? g->alpha : 0.0f;
}

engine::CoroutineHandle ScreenFader::FadeSceneIn() {
    ScreenFader* f = Instance();
    // Fade whichever look covers the screen most.
    CanvasGroup* best = nullptr;
    for (CanvasGroup* g : {f->faderCanvasGroup.get(), f->loadingCanvasGroup.get(), f->gameOverCanvasGroup.get()})
        if (g && (!best || g->alpha > best->alpha)) best = g;
    return f->StartFade(best, 0.0f, true);
}

engine::CoroutineHandle ScreenFader::FadeSceneOut(FadeType type) {
    ScreenFader* f = Instance();
    if (type == FadeType::Loading) f->MakeLoadingContent();
    return f->StartFade(f->GroupFor(type), 1.0f, false);
}

void ScreenFader::MakeLoadingContent() {
    if (loadingContent.empty() || m_loadingContentCopy || !loadingCanvasGroup) return;
    if (engine::GameObject* prefab = engine::AssetDatabase::LoadPrefab(loadingContent))
        m_loadingContentCopy = engine::Instantiate(prefab, loadingCanvasGroup->transform());
}

void ScreenFader::DropLoadingContent() {
    if (engine::GameObject* copy = m_loadingContentCopy.get()) engine::Destroy(copy);
    m_loadingContentCopy = nullptr;
}

engine::CoroutineHandle ScreenFader::StartFade(CanvasGroup* group, float target, bool hideOthersAfter) {
    // A new fade takes over from a running one, from wherever its alpha got to.
    if (m_running) StopCoroutine(m_running);
    m_fading = true;
    m_running = StartCoroutine(Fade(group, target, hideOthersAfter));
    return m_running;
}

engine::Routine ScreenFader::Fade(Ref<CanvasGroup> group, float target, bool hideOthersAfter) {
    if (CanvasGroup* g = group.get()) {
        g->blocksRaycasts = true;  // the covered screen takes no touches while it fades
        const float start = g->alpha;
        const float duration = std::max(fadeDuration, 0.0f);
        float elapsed = 0;
        while (group && elapsed < duration && std::fabs(group->alpha - target) > 1e-4f) {
            co_await engine::NextFrame{};
            elapsed += engine::Time::unscaledDeltaTime();
            if (CanvasGroup* live = group.get())
                live->alpha = start + (target - start) * std::clamp(duration > 0 ? elapsed / duration : 1.0f, 0.0f, 1.0f);
        }
        if (CanvasGroup* live = group.get()) {
            live->alpha = target;
            live->blocksRaycasts = target > 0;
        }
    }
    if (hideOthersAfter) {
        for (CanvasGroup* g : {faderCanvasGroup.get(), loadingCanvasGroup.get(), gameOverCanvasGroup.get()})
            if (g) {
                g->alpha = 0;
                g->blocksRaycasts = false;
            }
        DropLoadingContent();
    }
    m_fading = false;
    m_running = {};
}

void ScreenFader::Reflect(engine::TypeBuilder<ScreenFader>& t) {
    t.Field("fadeDuration", &ScreenFader::fadeDuration);
    t.Field("faderCanvasGroup", &ScreenFader::faderCanvasGroup);
    t.Field("loadingCanvasGroup", &ScreenFader::loadingCanvasGroup);
    t.Field("gameOverCanvasGroup", &ScreenFader::gameOverCanvasGroup);
    t.Field("loadingContent", &ScreenFader::loadingContent);
}

}  // namespace kit
