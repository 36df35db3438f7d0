// The effect settings panel and its selector frames: the stripe choices, which list item
// is chosen and what value the setting keeps, values kept across builds, a change written
// at once and announced by the frame that changed, the one delayed report of the scale,
// the move method, the panel's height, the captions in the current language and no change
// event while building.
#include "GuiFixture.h"

#include "editors/panels/Fr_commoncheckboxselector.h"
#include "editors/panels/Fr_commoncomboselector.h"
#include "editors/panels/Fr_commoneffectonbgrfrg.h"
#include "editors/panels/Fr_commonmovemethod.h"
#include "editors/panels/Fr_commontextontwoimageselector.h"
#include "editors/panels/Fr_commontrackselector.h"
#include "editors/panels/Fr_effectsettings.h"
#include "model/Ulngstrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

using namespace vx5test;

namespace {

// Builds a QVariantList of ints, used both as choice lists handed to the panel and as expected
// stored values, so the two compare as QVariant lists.
QVariantList Ints(std::initializer_list<int> values)
{
    QVariantList list;
    for (int v : values)
        list << v;
    return list;
}

// An omitted value or choice list stays an invalid QVariant, which the cases below use to mean
// "nothing stored" and "no choices". The caption is a message number, later checked against Msg().
TEffectSetting Setting(eEffectSettingType kind, int caption, QVariant value = {}, QVariant choices = {})
{
    TEffectSetting s;
    s.Kind = kind;
    s.Caption = caption;
    s.Value = std::move(value);
    s.Choices = std::move(choices);
    return s;
}

// Each test gets a fresh panel with its captions applied. Changes collects the sender of every
// OnChange in order, so tests can check both who reported and how often.
class EffectSettings : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        Panel = std::make_unique<TfEffectSettings>();
        // Captions are applied before the handler below is attached, so nothing this call triggers
        // ends up in Changes.
        DM->LanguageChanger.Apply(Panel.get(), QStringLiteral("fEffectSettings"));
        Panel->OnChange = [this](QObject *sender) { Changes.push_back(sender); };
    }
    void TearDown() override
    {
        // The panel is destroyed before the fixture's own teardown runs, so it goes while the
        // fixture's setup is still in place.
        Panel.reset();
        TGuiFixture::TearDown();
    }

    // Finds the shown entry whose key matches and casts its selector. The result is null when the
    // key is not shown or when the selector is not a T, because qobject_cast returns null on a
    // type mismatch.
    template <typename T>
    T *Selector(const char *key)
    {
        for (const auto &shown : Panel->Shown())
            if (shown.key == key)
                return qobject_cast<T *>(shown.selector);
        return nullptr;
    }

    std::unique_ptr<TfEffectSettings> Panel;
    std::vector<QObject *> Changes;
};

} // namespace

// Each expected list holds the divisors of pixels that are no larger than pixels/8, largest first,
// then 0. For 96 the bound is 12, giving 12, 8, 6, 4, 3, 2, 1; 7 pixels give a bound of 0 and
// leave only the trailing 0.
TEST(StripeChoices, LargestCountFirstAndATrailingZero)
{
    const struct
    {
        int pixels;
        QVariantList choices;
    } cases[] = {
        {96, Ints({12, 8, 6, 4, 3, 2, 1, 0})},
        {128, Ints({16, 8, 4, 2, 1, 0})},
        {32, Ints({4, 2, 1, 0})},
        {8, Ints({1, 0})},
        {7, Ints({0})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(StripeCountChoices(c.pixels).toList(), c.choices);
    }
}

TEST_F(EffectSettings, ListChoiceAndTheValueItLeaves)
{
    const QVariant seven = Ints({12, 8, 6, 4, 3, 2, 1, 0});
    const QVariant three = Ints({4, 2, 1, 0});
    const QVariant four = Ints({9, 7, 5, 3, 0});
    // The trailing 0 of a choice list never becomes an item: eight values give seven items and {0}
    // gives none. In these cases seven items select index 2 and four items index 1, whatever was
    // stored. Three items keep a stored value they contain, take the first item when nothing is
    // stored, and select nothing while keeping a value they lack.
    const struct
    {
        const char *what;
        QVariant choices;
        QVariant stored;
        int items;
        int selected; // -1 none
        QVariant value;
    } cases[] = {
        {"seven, none stored: the middle", seven, {}, 7, 2, 6},
        {"seven, 2 stored: the middle again", seven, 2, 7, 2, 6},
        {"three, 2 stored: kept", three, 2, 3, 1, 2},
        {"three, none stored: the first", three, {}, 3, 0, 4},
        {"four, any value: the second", four, 3, 4, 1, 7},
        {"three, a value not among them: none, kept", three, 5, 3, -1, 5},
        {"no choices at all: empty, kept", QVariant(), 8, 0, -1, 8},
        {"an empty list, none stored: 0", Ints({0}), {}, 0, -1, 0},
        {"a list of lists: no items", QVariantList{Ints({1, 2}), Ints({3, 4})}, {}, 0, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TEffect effect;
        // BuildForEffect writes the chosen value into the effect at once, which is why Value is
        // checked before any change is applied.
        effect.Settings["StripesH"] = Setting(estComboChoice, 232, c.stored, c.choices);
        Panel->BuildForEffect(&effect);
        auto *combo = Selector<TfCommonComboSelector>("StripesH");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->objectName(), QStringLiteral("StripesH"));
        EXPECT_EQ(combo->cbValues->count(), c.items);
        EXPECT_EQ(combo->cbValues->currentIndex(), c.selected);
        EXPECT_EQ(effect.Settings["StripesH"].Value, c.value);
        // A change elsewhere writes every value back: a list without selection keeps its own.
        Panel->ApplyValues(combo);
        EXPECT_EQ(effect.Settings["StripesH"].Value, c.value);
        // Builds for no effect before this iteration's local TEffect is destroyed.
        Panel->BuildForEffect(nullptr);
    }
    // Each case calls ApplyValues once, and that yields exactly one report, so the count equals
    // the nine cases.
    EXPECT_EQ(Changes.size(), std::size(cases)) << "only the explicit ApplyValues announced";
}

TEST_F(EffectSettings, ChangesAreWrittenAtOnceAndValuesKeptAcrossBuilds)
{
    TEffect stripes;
    // {4, 2, 1, 0} shows three items; the settings are inserted in a different order from the one
    // shown.
    stripes.Settings["StripesH"] = Setting(estComboChoice, 230, {}, Ints({4, 2, 1, 0}));
    stripes.Settings["SpeedUp"] = Setting(estCheckBox, 362);
    stripes.Settings["EffectOn"] = Setting(estEffectOn, 354);
    stripes.Settings["TextPlace"] = Setting(estTextOnTwoImages, 231);
    TEffect other;
    other.Settings["StripesV"] = Setting(estComboChoice, 231, {}, Ints({2, 1, 0}));

    Panel->BuildForEffect(&stripes);
    Panel->show();
    // Showing the panel does not report anything either.
    EXPECT_TRUE(Changes.empty()) << "building reports nothing";
    // Boxes in the order of the keys, captions from the messages.
    ASSERT_EQ(Panel->Shown().size(), 4u);
    const char *order[] = {"EffectOn", "SpeedUp", "StripesH", "TextPlace"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Panel->Shown()[i].key, order[i]);
    EXPECT_EQ(Panel->Shown()[0].box->title(), Msg(354));
    // With nothing stored, the check box stores false and both radio frames store 0.
    EXPECT_EQ(stripes.Settings["SpeedUp"].Value, QVariant(false));
    EXPECT_EQ(stripes.Settings["EffectOn"].Value, QVariant(0));
    EXPECT_EQ(stripes.Settings["TextPlace"].Value, QVariant(0));

    auto *check = Selector<TfCommonCheckBoxSelector>("SpeedUp");
    EXPECT_EQ(check->CheckBox->text(), Msg(362));
    QTest::mouseClick(check->CheckBox, Qt::LeftButton);
    EXPECT_EQ(stripes.Settings["SpeedUp"].Value, QVariant(true));
    auto *on = Selector<TfCommonEffectOnBgrFrg>("EffectOn");
    QTest::mouseClick(on->rbFrg, Qt::LeftButton);
    // The foreground button stores 2; the out-of-range test below shows that background
    // corresponds to 1.
    EXPECT_EQ(stripes.Settings["EffectOn"].Value, QVariant(2));
    auto *place = Selector<TfCommonTextOnTwoImageSelector>("TextPlace");
    QTest::mouseClick(place->rbSecond, Qt::LeftButton);
    EXPECT_EQ(stripes.Settings["TextPlace"].Value, QVariant(2));
    auto *combo = Selector<TfCommonComboSelector>("StripesH");
    // setCurrentIndex alone does not emit activated, which Qt sends only for user picks, so the
    // test emits it itself. Item 2 of {4, 2, 1} is 1.
    combo->cbValues->setCurrentIndex(2);
    emit combo->cbValues->activated(2);
    EXPECT_EQ(stripes.Settings["StripesH"].Value, QVariant(1));
    EXPECT_EQ(Changes, (std::vector<QObject *>{check, on, place, combo})) << "each change by the frame that changed";

    // Building another effect and then returning restores every widget from the stored values. The
    // count stays at 4 because rebuilding reports nothing.
    Panel->BuildForEffect(&other);
    Panel->BuildForEffect(&stripes);
    EXPECT_TRUE(Selector<TfCommonCheckBoxSelector>("SpeedUp")->CheckBox->isChecked());
    EXPECT_TRUE(Selector<TfCommonEffectOnBgrFrg>("EffectOn")->rbFrg->isChecked());
    EXPECT_TRUE(Selector<TfCommonTextOnTwoImageSelector>("TextPlace")->rbSecond->isChecked());
    EXPECT_EQ(Selector<TfCommonComboSelector>("StripesH")->cbValues->currentText(), QStringLiteral("1"));
    EXPECT_EQ(Changes.size(), 4u);
}

// A value with no matching button is kept in Value, but the button checked by the previous
// SetValue stays checked: 5 leaves background on, and -1 leaves the first image on.
TEST_F(EffectSettings, OutOfRangeRadioValuesAreOnlyStored)
{
    TfCommonEffectOnBgrFrg on;
    on.SetValue(1);
    EXPECT_TRUE(on.rbBkg->isChecked());
    on.SetValue(5);
    EXPECT_EQ(on.Value, 5);
    EXPECT_TRUE(on.rbBkg->isChecked());
    TfCommonTextOnTwoImageSelector place;
    place.SetValue(1);
    EXPECT_TRUE(place.rbFirst->isChecked());
    place.SetValue(-1);
    EXPECT_EQ(place.Value, -1);
    EXPECT_TRUE(place.rbFirst->isChecked());
}

TEST_F(EffectSettings, TheScaleReportsOnceAfterItsDelay)
{
    TEffect effect;
    // The three choices are minimum, starting position and maximum: 10, 40 and 90.
    effect.Settings["Level"] = Setting(estTrackBar, 363, {}, Ints({10, 40, 90}));
    Panel->BuildForEffect(&effect);
    auto *track = Selector<TfCommonTrackSelector>("Level");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->tbValue->minimum(), 10);
    EXPECT_EQ(track->tbValue->maximum(), 90);
    EXPECT_EQ(track->tbValue->value(), 40);
    EXPECT_EQ(effect.Settings["Level"].Value, QVariant(40));
    EXPECT_FALSE(track->Timer.isActive()) << "building starts no report";

    // The first movement starts an 800 ms single report. Later movements leave the same timer
    // running, so the report counts from the first movement.
    track->tbValue->setValue(50);
    ASSERT_TRUE(track->Timer.isActive());
    EXPECT_EQ(track->Timer.interval(), 800);
    const int firstTimer = track->Timer.timerId();
    track->tbValue->setValue(60);
    track->tbValue->setValue(70);
    EXPECT_EQ(track->Timer.timerId(), firstTimer) << "not restarted by later movements";
    EXPECT_TRUE(Changes.empty());
    // Calling the handler directly stands in for the timer firing. The stored value then holds the
    // last position, 70, not the 50 that started the delay.
    track->TimerTimer(); // 800 ms after the first movement
    EXPECT_FALSE(track->Timer.isActive());
    EXPECT_EQ(Changes, std::vector<QObject *>{track});
    EXPECT_EQ(effect.Settings["Level"].Value, QVariant(70));

    // Without choices: 0..100 at 0, whatever was stored.
    TEffect plain;
    plain.Settings["Level"] = Setting(estTrackBar, 363, 33);
    Panel->BuildForEffect(&plain);
    EXPECT_EQ(plain.Settings["Level"].Value, QVariant(0));
    EXPECT_EQ(Selector<TfCommonTrackSelector>("Level")->tbValue->maximum(), 100);
}

TEST_F(EffectSettings, MoveMethodListsChooseTheirMode)
{
    TEffect effect;
    // The stored list is replaced on build, and the combo's pattern button stays hidden.
    effect.Settings["MoveMethod"] = Setting(estMoveMethod, 363, Ints({1, 8, 2, 0, 0}));
    Panel->BuildForEffect(&effect);
    EXPECT_EQ(effect.Settings["MoveMethod"].Value.toList(), Ints({0, 1, 8, 0, 0})) << "restarts at its first choices";
    auto *move = Selector<TfCommonMoveMethod>("MoveMethod");
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->rbPattern->isVisibleTo(move));
    EXPECT_EQ(move->cbPattern->count(), 6);

    const struct
    {
        QComboBox *list;
        int item;
        QRadioButton *mode;
        QVariantList value;
    } steps[] = {
        {move->cbStep, 2, move->rbStep, Ints({0, 4, 8, 0, 0})},
        {move->cbTime, 1, move->rbTime, Ints({1, 4, 4, 0, 0})},
        {move->cbStep, 3, move->rbStep, Ints({0, 8, 4, 0, 0})},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.list->objectName().toStdString());
        Changes.clear();
        s.list->setCurrentIndex(s.item);
        emit s.list->activated(s.item);
        // Picking from a list checks its own radio button. The check must not cause a second
        // report, as the message on the next line states.
        EXPECT_TRUE(s.mode->isChecked());
        EXPECT_EQ(Changes.size(), 1u) << "one report, not a second one from the radio button";
        EXPECT_EQ(effect.Settings["MoveMethod"].Value.toList(), s.value);
    }
    Changes.clear();
    // Clicking the time button only switches the mode to 1 and keeps the step 8 and time 4 chosen
    // before.
    QTest::mouseClick(move->rbTime, Qt::LeftButton);
    EXPECT_EQ(effect.Settings["MoveMethod"].Value.toList(), Ints({1, 8, 4, 0, 0}));
    EXPECT_EQ(Changes.size(), 1u);
}

TEST_F(EffectSettings, RequiredHeightGrowsNeverShrinks)
{
    TEffect combo;
    combo.Settings["StripesH"] = Setting(estComboChoice, 232, {}, Ints({2, 1, 0}));
    TEffect small;
    small.Settings["SpeedUp"] = Setting(estCheckBox, 362);
    small.Settings["MoveMethod"] = Setting(estMoveMethod, 363);
    TEffect tall;
    tall.Settings["EffectOn"] = Setting(estEffectOn, 354);
    const struct
    {
        TEffect *effect;
        int height;
    } steps[] = {{&combo, 25 + 24 + 20}, {&small, 69}, {&tall, 25 + 71 + 20}, {&combo, 116}};
    for (const auto &s : steps) {
        Panel->BuildForEffect(s.effect);
        EXPECT_EQ(Panel->RequiredHeight, s.height);
    }
    EXPECT_EQ(Panel->Label1->height(), 25);
    const QGroupBox *box = Panel->Shown().front().box;
    // The box is the selector's height plus 20.
    EXPECT_EQ(box->height(), 24 + 20);
    EXPECT_EQ(box->width(), std::max(146 + 5, box->fontMetrics().horizontalAdvance(box->title()) + 14))
        << "as wide as the selector, or as its caption when that is wider";
}

TEST_F(EffectSettings, UnknownKindGetsAnEmptyBox)
{
    TEffect effect;
    // Kind 9 matches no selector type. "Odd" sorts before "SpeedUp", so it is entry 0: a box with
    // no selector.
    effect.Settings["Odd"] = Setting(eEffectSettingType(9), 363, 4);
    effect.Settings["SpeedUp"] = Setting(estCheckBox, 362);
    Panel->BuildForEffect(&effect);
    ASSERT_EQ(Panel->Shown().size(), 2u);
    EXPECT_EQ(Panel->Shown()[0].selector, nullptr);
    EXPECT_NE(Panel->Shown()[0].box, nullptr);
    // ApplyValues with no sender leaves the selector-less setting at its stored 4.
    Panel->ApplyValues(nullptr);
    EXPECT_EQ(effect.Settings["Odd"].Value, QVariant(4));
}

TEST_F(EffectSettings, CaptionsFollowTheLanguage)
{
    TEffect effect;
    effect.Settings["EffectOn"] = Setting(estEffectOn, 354);
    effect.Settings["MoveMethod"] = Setting(estMoveMethod, 363);
    effect.Settings["SpeedUp"] = Setting(estCheckBox, 362);
    Panel->BuildForEffect(&effect);
    auto *on = Selector<TfCommonEffectOnBgrFrg>("EffectOn");
    // The radio captions come from the language strings, not from the effect's message numbers.
    EXPECT_EQ(on->rbAll->text(), QStringLiteral("content"));
    EXPECT_EQ(on->rbBkg->text(), QStringLiteral("background"));
    EXPECT_EQ(on->rbFrg->text(), QStringLiteral("foreground"));

    UseLanguage(QStringLiteral("FR"));
    Panel->RefreshCaptions();
    EXPECT_EQ(on->rbAll->text(), QStringLiteral("contenu"));
    EXPECT_EQ(Selector<TfCommonMoveMethod>("MoveMethod")->rbStep->text(), QStringLiteral("Pas"));
    // Msg() is evaluated after the switch, so these checks pass only if the box titles and the
    // check box text are re-read in the current language.
    EXPECT_EQ(Selector<TfCommonCheckBoxSelector>("SpeedUp")->CheckBox->text(), Msg(362));
    EXPECT_EQ(Panel->Shown().front().box->title(), Msg(354));

    UseLanguage(QStringLiteral("EN"));
    Panel->RefreshCaptions();
    EXPECT_EQ(on->rbAll->text(), QStringLiteral("content"));
    EXPECT_EQ(on->rbFrg->text(), QStringLiteral("foreground"));
    // Switching languages and refreshing the captions never reports a change.
    EXPECT_TRUE(Changes.empty());
}

TEST_F(EffectSettings, CatalogueStripesWithTheChoicesOfTheDisplay)
{
    TEffectGenerator &generator = Dm().Generator;
    const int entry = generator.EntryOf(eefShutters);
    ASSERT_GE(entry, 0);
    TEffect &shutters = generator.Effects[static_cast<size_t>(entry)];
    // These are the real catalogue entries, so the test changes the generator's own shutters
    // effect.
    shutters.Settings["StripesH"].Choices = StripeCountChoices(96);
    shutters.Settings["StripesV"].Choices = StripeCountChoices(32);
    Panel->BuildForEffect(&shutters);
    // 96 pixels give the seven-item list, so the seven-item rule selects index 2, which is 6.
    EXPECT_EQ(shutters.Settings["StripesH"].Value, QVariant(6));
    EXPECT_EQ(shutters.Settings["StripesV"].Value, QVariant(4)) << "three choices: the first, the largest count";
    EXPECT_EQ(Selector<TfCommonComboSelector>("StripesV")->cbValues->currentText(), QStringLiteral("4"));
}
