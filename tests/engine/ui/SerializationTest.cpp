/*
 * Exercises reflection-driven serialization on live UI objects: cloning a hierarchy, setting
 * fields and calling operations by name, event calls wired as data, and building a scene from
 * JSON. These paths go through the TypeRegistry, so the fixture registers the UI types before a
 * test body runs, and tests that need further types register them first. A recurring concern is
 * references: one that points inside the copied hierarchy must lead to the copy, while shared
 * assets stay shared.
 */
#include "UiTestScene.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/core/Debug.h"
#include "engine/ui/UiSystems.h"

using namespace uitest;

namespace {
class UiSerialization : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // Runs again for every test of the fixture, so registering the same types repeatedly in
        // one process has to be harmless.
        RegisterUiTypes(TypeRegistry::Instance());
    }
};

TEST_F(UiSerialization, CopiesKeepLayoutSpritesAndInnerReferences) {
    Canvas* c = MakeCanvas("C", 0);
    Image* bg = MakeImage("Entry", c->transform(), 10, 20, 300, 40);
    // This sprite is created in memory, not loaded from a file, so the copy has to take over the
    // reference itself.
    bg->sprite = Sprite::Create(Texture2D::white(), "made in code");
    bg->type = Image::Type::Filled;
    bg->SetFillAmount(0.25f);
    auto* slider = bg->gameObject()->AddComponent<Slider>();
    GameObject* fill = CreateUiObject("Fill", bg->transform());
    slider->fillRect = fill->GetComponent<RectTransform>();
    // The maximum is set before the value so that 4 lies inside the range when it is assigned.
    slider->maxValue = 10;
    slider->SetValueWithoutNotify(4);
    GameObject* label = CreateUiObject("Label", bg->transform());
    auto* text = label->AddComponent<Text>();
    text->text = "Mission 7";
    text->alignment = TextAnchor::MiddleRight;

    // The copy goes under the same canvas as the original and keeps its position, so the two
    // overlap exactly.
    GameObject* copy = Instantiate(bg->gameObject(), c->transform());
    ASSERT_NE(copy, nullptr);
    auto* rt = copy->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchoredPosition, Vector2(10, 20));
    EXPECT_EQ(rt->sizeDelta, Vector2(300, 40));
    auto* img = copy->GetComponent<Image>();
    EXPECT_EQ(img->sprite, bg->sprite);  // shared, not reloaded
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);
    auto* s = copy->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(s->value(), 4);
    // Compares with the copy's own Fill child. A plain pointer copy would still lead to the
    // original's Fill, and moving one slider would then resize the other's bar.
    EXPECT_EQ(s->fillRect.get(), copy->transform()->Find("Fill")->gameObject()->GetComponent<RectTransform>());
    auto* t = copy->transform()->Find("Label")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(t->text, "Mission 7");
    EXPECT_EQ(t->alignment, TextAnchor::MiddleRight);
    // The copy is a live widget (its label, drawn over its centre, is hit there).
    GameObject* hit = events->ObjectAt(rt->screenRect().center());
    ASSERT_NE(hit, nullptr);
    // Original and copy cover the same spot, so this also shows that the later sibling wins the
    // hit test.
    EXPECT_TRUE(hit->transform()->IsChildOf(copy->transform()));
}

TEST_F(UiSerialization, FieldsByNameForScenesAndAutomation) {
    Canvas* c = MakeCanvas("C", 0);
    Image* img = MakeImage("Button", c->transform(), 0, 0, 100, 100);
    auto* button = img->gameObject()->AddComponent<Button>();
    std::string error;
    // Values arrive as JSON and are converted to the field's type. The error text is streamed so
    // that a failed conversion explains itself.
    EXPECT_TRUE(SetField(*button, "interactable", false, &error)) << error;
    EXPECT_FALSE(button->interactable());
    EXPECT_TRUE(SetField(*img, "type", "Sliced", &error)) << error;
    EXPECT_EQ(img->type, Image::Type::Sliced);
    // An unknown enum name is refused and the field keeps its earlier value, Sliced, rather than
    // falling back to a default.
    EXPECT_FALSE(SetField(*img, "type", "Wobbly", &error));
    EXPECT_EQ(img->type, Image::Type::Sliced);
    auto* rt = img->GetComponent<RectTransform>();
    // A vector is given as an object with x and y; the integer 1 is accepted for a float
    // component.
    EXPECT_TRUE(SetField(*rt, "anchorMin", nlohmann::json{{"x", 0.5}, {"y", 1}}, &error)) << error;
    EXPECT_EQ(rt->anchorMin, Vector2(0.5f, 1));
    int clicks = 0;
    // The first SetField left the button off, so it is switched on again before a press is
    // expected to count.
    button->SetInteractable(true);
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(CallOperation(*button, "Press", nullptr, nullptr, &error)) << error;
    EXPECT_EQ(clicks, 1);
}

// Stands in for a menu script whose operations scenes wire to buttons.
struct MenuStub : engine::Component {
    // Records what ran, in order, on this instance. Reflect lists operations but not this field,
    // so a copied stub starts with an empty record.
    std::vector<std::string> calls;
    void OnButton(std::string name) { calls.push_back(name); }
    void Quit() { calls.push_back("quit"); }
    // Turns a fraction into a whole percentage, cutting off any remainder: 0.5 becomes "volume
    // 50".
    void Volume(float v) { calls.push_back("volume " + std::to_string(static_cast<int>(v * 100))); }
    // The strings here are the names that event calls look up, so they must match the operation
    // text used in the wiring.
    static void Reflect(engine::TypeBuilder<MenuStub>& t) {
        t.Operation("OnButton", &MenuStub::OnButton);
        t.Operation("Quit", &MenuStub::Quit);
        t.Operation("Volume", &MenuStub::Volume);
    }
};

TEST_F(UiSerialization, SceneWiredCallsRunSaveAndCopy) {
    TypeRegistry::Instance().RegisterComponent<MenuStub>("UiTestMenuStub");
    Canvas* c = MakeCanvas("C", 0);
    Image* panel = MakeImage("Panel", c->transform(), 0, 0, 800, 800);
    auto* menu = panel->gameObject()->AddComponent<MenuStub>();
    Image* img = MakeImage("Next", panel->transform(), 0, 0, 100, 100);
    auto* button = img->gameObject()->AddComponent<Button>();
    // Wire in code the way a scene file would have it.
    button->onClick.persistentCalls = {{menu, "OnButton", PersistentCall::Mode::String, 0, 0, "NextPageButton", false},
                                       {.target = menu, .operation = "Quit", .mode = PersistentCall::Mode::Void}};
    // This listener is added and removed again, so the count must stay 0 while the two wired calls
    // survive.
    int runtime = 0;
    button->onClick.AddListener([&] { ++runtime; });
    button->onClick.RemoveAllListeners();  // the scene's wiring stays
    EXPECT_EQ(button->onClick.GetPersistentEventCount(), 2u);
    events->Click(img->gameObject());
    // The wired calls run in list order, and String mode passes the stored text as the argument.
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"NextPageButton", "quit"}));
    EXPECT_EQ(runtime, 0);

    // Saved and read back by field.
    nlohmann::json saved = GetField(*button, "onClick");
    ASSERT_TRUE(saved.is_array());
    EXPECT_EQ(saved[0]["operation"], "OnButton");
    // The mode is saved by name, not by number, so reordering the enum would not change the
    // meaning of saved scenes.
    EXPECT_EQ(saved[0]["mode"], "String");

    // A copy of the panel wires its button to the copied menu.
    GameObject* copy = Instantiate(panel->gameObject(), c->transform());
    auto* copiedMenu = copy->GetComponent<MenuStub>();
    auto* copiedButton = copy->transform()->Find("Next")->gameObject()->GetComponent<Button>();
    ASSERT_EQ(copiedButton->onClick.GetPersistentEventCount(), 2u);
    // The menu sits on the panel that was copied, so the call's target is redirected to the new
    // menu.
    EXPECT_EQ(copiedButton->onClick.persistentCalls[0].target.get(), copiedMenu);
    copiedButton->Press();
    // Had the target stayed on the original, the copied menu would hold 0 entries and the original
    // 4.
    EXPECT_EQ(copiedMenu->calls.size(), 2u);
    EXPECT_EQ(menu->calls.size(), 2u);

    // A slider passes its value to an event-defined call; a bad operation only warns.
    auto* slider = MakeImage("Volume", c->transform(), 900, 0, 200, 40)->gameObject()->AddComponent<Slider>();
    // No mode is given, so the default applies and the slider's own value is handed to Volume.
    slider->onValueChanged.persistentCalls = {{.target = menu, .operation = "Volume"},
                                              {.target = menu, .operation = "NoSuchThing"}};
    // Must exist before SetValue, because the warning is logged while the event runs.
    LogCapture log;
    slider->SetValue(0.5f);
    EXPECT_EQ(menu->calls.back(), "volume 50");
    EXPECT_TRUE(log.Contains("NoSuchThing", LogLevel::Warning));
}

TEST_F(UiSerialization, RawImageShowsTheRenderTextureOfItsSourceCamera) {
    // The fixture registers UI types; the document below also names a Camera, which comes from the
    // render types.
    RegisterRenderTypes(TypeRegistry::Instance());
    nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"name": "MinimapCamera", "id": 1,
         "components": [{"type": "Camera", "fields": {"targetTexture": {"width": 64, "height": 32}}}]},
        {"name": "Map", "components": [{"type": "RectTransform"},
                                        {"type": "RawImage", "fields": {"sourceCamera": {"ref": 1}}}]}
    ]})");
    auto roots = SceneFile::Build(doc, SceneManager::GetActiveScene(), nullptr, "minimap test");
    // Roots come back in document order, camera first, and the indices below depend on that.
    ASSERT_EQ(roots.size(), 2u);
    auto* camera = roots[0]->GetComponent<Camera>();
    auto* image = roots[1]->GetComponent<RawImage>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(camera->targetTexture);
    // With no texture of its own, the image shows the target of the camera that "ref": 1 resolved
    // to through its id.
    EXPECT_EQ(image->shownTexture(), camera->targetTexture.get());
    EXPECT_EQ(image->shownTexture()->width(), 64);
    image->texture = Texture2D::white();
    EXPECT_EQ(image->shownTexture(), image->texture.get()) << "a texture of its own comes first";
}

}  // namespace
