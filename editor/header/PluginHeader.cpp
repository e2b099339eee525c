/*
 * Builds the editor's top bar: the logo, version text, update notice, randomise, undo and redo
 * icons, and preset navigation. It owns the preset browser and the about overlay and shows at most
 * one of them at a time. It is the browser's delegate and forwards the browser's reports to its
 * own delegate, adding the processor's current preset or category filter where a request needs
 * one. The preset name lives in shownName and is redrawn with a leading "*" while the processor
 * reports the preset as modified. Each forwarding call does nothing while delegate is null, and
 * the preset calls also need processor.
 */
#include "editor/header/PluginHeader.h"

#include "controls/IconPath.h"
#include "controls/Palette.h"
#include "controls/UIMetrics.h"
#include "core/presets/PresetRecords.h"
#include "core/processor/PluginProcessor.h"
#include "core/product/ProductInfo.h"
#include "editor/PluginHeaderDelegate.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/overlays/AboutOverlay.h"
#include "editor/update/MakerSite.h"
#include "editor/update/UpdateCheck.h"
#include "editor/update/WebLink.h"

juce::String PluginHeader::versionText()
{
    // Two spaces separate the name from "v" and the version; for example, a version of 1.2 ends
    // the text with "  v1.2".
    return juce::String (ProductInfo::name) + "  v" + ProductInfo::version;
}

const char* const PluginHeader::newVersionText = "NEW VERSION AVAILABLE!";

namespace
{
// Icons are drawn once on a 100-pixel square, and the buttons rescale that image to their bounds.
constexpr float iconSize = 100.0f;

void setIconImages (juce::ImageButton& button, const juce::Image& image)
{
    const juce::Colour none (0x00000000);
    // The button shows the image at full opacity normally, at 0.9 under the mouse and at 0.6 while
    // pressed, with no overlay colours. The threshold of 0 makes the whole bounds clickable rather
    // than only opaque pixels.
    button.setImages (true, true, true, image, 1.0f, none, image, 0.9f, none, image, 0.6f, none, 0.0f);
}

void colourTextButton (juce::TextButton& button, juce::uint32 fill, juce::uint32 outline, juce::uint32 pressed)
{
    // The parameter named outline sets the text colour used while the button is on, not an
    // outline.
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (fill));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (outline));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (pressed));
}
} // namespace

PluginHeader::PluginHeader (const juce::XmlElement* productLogoSvg, const juce::Image& bitmapLogo,
                            const juce::Image& aboutImage, const juce::XmlElement* makerLogoSvg,
                            const std::vector<juce::String>& presetCategories, bool hasPresetPacks,
                            const std::string& productIdentifier)
    : logoImage (bitmapLogo),
      bitmapLogoButton (std::make_unique<juce::ImageButton>()),
      productLogoButton (std::make_unique<juce::DrawableButton> ("APP", juce::DrawableButton::ImageStretched)),
      makerLogoButton (std::make_unique<juce::DrawableButton> ("Ostrel", juce::DrawableButton::ImageStretched)),
      versionButton (std::make_unique<juce::TextButton>()),
      newVersionNotice (std::make_unique<juce::TextButton>()),
      randomiseButton (std::make_unique<juce::ImageButton>()),
      undoButton (std::make_unique<juce::ImageButton>()),
      redoButton (std::make_unique<juce::ImageButton>()),
      presetHolder (std::make_unique<juce::Component>()),
      presetNameButton (std::make_unique<juce::TextButton>()),
      previousButton (std::make_unique<juce::ArrowButton> ("previous", 0.5f, juce::Colour (Palette::white))),
      nextButton (std::make_unique<juce::ArrowButton> ("next", 0.0f, juce::Colour (Palette::white)))
{
    // Logos.
    if (makerLogoSvg != nullptr)
        makerLogo = juce::Drawable::createFromSVG (*makerLogoSvg);
    // Without a product SVG, the bitmap logo is shown instead.
    if (productLogoSvg != nullptr)
        productLogo = juce::Drawable::createFromSVG (*productLogoSvg);

    // Only one of the two logo buttons becomes visible, though both get click handlers and bounds.
    if (productLogo != nullptr)
    {
        productLogoButton->setImages (productLogo.get());
        addAndMakeVisible (*productLogoButton);
    }
    else
    {
        const juce::Colour none (0x00000000);
        // The first argument is false, so the button keeps its size instead of fitting the bitmap.
        bitmapLogoButton->setImages (false, true, true, logoImage, 1.0f, none, logoImage, 0.9f, none, logoImage, 0.6f,
                                     none);
        addAndMakeVisible (*bitmapLogoButton);
    }

    // With no maker logo, the button is still added below, only without images.
    if (makerLogo != nullptr)
        makerLogoButton->setImages (makerLogo.get());

    // Icons: the redo arrow is the undo arrow mirrored within its square.
    const UndoPath undoIcon;
    // The undo path is built once and reused for the redo mirror.
    const auto undoPath = undoIcon.createPath (0.0f, 0.0f, iconSize, iconSize);
    setIconImages (*randomiseButton, renderIcon (DicePath(), iconSize, 1.0f));
    setIconImages (*undoButton, renderIcon (undoPath, iconSize, 1.5f));
    auto redoPath = undoPath;
    // The matrix maps x to 100 - x and keeps y, a mirror about x = 50; for example, a point at x =
    // 20 moves to x = 80.
    redoPath.applyTransform (juce::AffineTransform (-1.0f, 0.0f, iconSize, 0.0f, 1.0f, 0.0f));
    setIconImages (*redoButton, renderIcon (redoPath, iconSize, 1.5f));

    addAndMakeVisible (*versionButton);
    addAndMakeVisible (*makerLogoButton);
    addAndMakeVisible (*newVersionNotice);
    addAndMakeVisible (*randomiseButton);
    addAndMakeVisible (*undoButton);
    addAndMakeVisible (*redoButton);
    // Both buttons start disabled and are enabled only from outside this constructor.
    undoButton->setEnabled (false);
    redoButton->setEnabled (false);

    addAndMakeVisible (*presetHolder);
    // These three are children of the holder, so resized places them in the holder's coordinates.
    presetHolder->addAndMakeVisible (*previousButton);
    presetHolder->addAndMakeVisible (*presetNameButton);
    presetHolder->addAndMakeVisible (*nextButton);

    // Neither the browser nor the overlay is added as a child here. The toggle methods only change
    // their visibility.
    browser = std::make_unique<PresetBrowser> (presetCategories, hasPresetPacks);
    browser->delegate = this;
    // The overlay receives the raw product SVG, which may be null, not the drawable parsed above.
    aboutOverlay = std::make_unique<AboutOverlay> (productLogoSvg, aboutImage);

    versionButton->setLookAndFeel (&look);
    versionButton->setButtonText (versionText());
    colourTextButton (*versionButton, 0x00000000, 0x00000000, Palette::background);

    newVersionNotice->setLookAndFeel (&look);
    newVersionNotice->setButtonText (newVersionText);
    colourTextButton (*newVersionNotice, Palette::red, Palette::red, Palette::background);

    presetNameButton->setLookAndFeel (&look);
    colourTextButton (*presetNameButton, Palette::background, Palette::secondaryText, Palette::background);
    // The button shows whatever shownName holds at construction until a preset is shown or named.
    presetNameButton->setButtonText (shownName);

    previousButton->onClick = [this]
    {
        // The null check runs at click time, so the delegate may be assigned after construction.
        if (delegate != nullptr)
            delegate->previousPreset();
    };
    nextButton->onClick = [this]
    {
        if (delegate != nullptr)
            delegate->nextPreset();
    };
    presetNameButton->onClick = [this] { togglePresetBrowser(); };
    productLogoButton->onClick = [this] { toggleAboutOverlay(); };
    bitmapLogoButton->onClick = [this] { toggleAboutOverlay(); };
    versionButton->onClick = [this] { toggleAboutOverlay(); };
    // These lambdas capture nothing, so openHomePage is called as a static member.
    makerLogoButton->onClick = [] { openHomePage(); };
    newVersionNotice->onClick = [] { openHomePage(); };
    randomiseButton->onClick = [this]
    {
        if (delegate != nullptr)
            delegate->randomiseParameters();
    };
    undoButton->onClick = [this]
    {
        if (delegate != nullptr)
            delegate->undo();
    };
    redoButton->onClick = [this]
    {
        if (delegate != nullptr)
            delegate->redo();
    };

    // The notice stays hidden until the check, made in the background, reports a newer version.
    newVersionNotice->setVisible (false);
    // The callback sets the notice's visibility to the reported result. The notice has the version
    // button's bounds, so it covers the version text while shown.
    updateCheck = std::make_unique<UpdateCheck> (productIdentifier, MakerSite::updateServer(),
                                                 [this] (bool newer) { newVersionNotice->setVisible (newer); });
}

PluginHeader::~PluginHeader()
{
    // Cancels a pending check without waiting for it.
    updateCheck.reset();

    // Detaching the look-and-feel first keeps the buttons from referring to look once the members,
    // look among them, are destroyed.
    versionButton->setLookAndFeel (nullptr);
    newVersionNotice->setLookAndFeel (nullptr);
    presetNameButton->setLookAndFeel (nullptr);
}

juce::Image PluginHeader::renderIcon (const IconPath& icon, float size, float thicknessFactor)
{
    // Builds the icon's path inside a size-by-size square at the origin, then strokes it as below.
    return renderIcon (icon.createPath (0.0f, 0.0f, size, size), size, thicknessFactor);
}

juce::Image PluginHeader::renderIcon (const juce::Path& path, float size, float thicknessFactor)
{
    // A size below 1 still gives a 1 x 1 image, and fractions are cut off; for example, 99.7 gives
    // 99.
    const int side = std::max (1, static_cast<int> (size));
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (Palette::white));
    // The stroke width is size / 30 times the factor; for example, 100 and 1.5 give 5 pixels.
    // Mitered joins and butt ends are used, and any stroke past the square is clipped.
    g.strokePath (path, juce::PathStrokeType (size / 30.0f * thicknessFactor, juce::PathStrokeType::mitered,
                                              juce::PathStrokeType::butt));
    return image;
}

void PluginHeader::setPresetList (std::vector<PresetEntry*> presets)
{
    // The browser receives the list before the header stores its own copy of the pointers.
    browser->setPresets (presets);
    presetList = std::move (presets);
}

void PluginHeader::showPreset (int row)
{
    // Without a processor, neither the browser selection nor the name changes.
    if (processor == nullptr)
        return;

    const auto& presets = processor->presets;
    // The browser receives both the requested row and the processor's selected preset.
    browser->selectPreset (row, presets.selectedPreset);

    // Nothing is loaded right after a deletion; the name shown stays until the next load.
    if (presets.currentPreset != nullptr)
        shownName = presets.currentPreset->name;
    updatePresetName();
}

void PluginHeader::setPresetName (const juce::String& name)
{
    shownName = name;
    updatePresetName();
}

void PluginHeader::updatePresetName()
{
    // The flag is read atomically, so presetModified can be set away from this thread.
    const bool modified = processor != nullptr && processor->presets.presetModified.load();
    // For example, a modified preset named A shows as "*A".
    presetNameButton->setButtonText (modified ? "*" + shownName : shownName);
}

void PluginHeader::togglePresetBrowser()
{
    // Hiding the overlay first keeps at most one of the two open. Only opening, not closing, tells
    // the delegate.
    aboutOverlay->setVisible (false);
    const bool open = ! browser->isVisible();
    browser->setVisible (open);
    if (open && delegate != nullptr)
        delegate->presetBrowserOpened();
}

void PluginHeader::toggleAboutOverlay()
{
    // This is the reverse of togglePresetBrowser, and the delegate is not told.
    browser->setVisible (false);
    aboutOverlay->setVisible (! aboutOverlay->isVisible());
}

void PluginHeader::openHomePage()
{
    WebLink::open (MakerSite::homePage());
}

void PluginHeader::resized()
{
    const auto& metrics = UIMetrics::forComponent (this);
    const float pad = metrics.scaledMetric (metrics.padding);
    // For example, a pad of 5.6 on an 830 x 60 header gives p = 5, q = 11, w = 820 and h = 38; the
    // clamps keep w and h from going negative.
    const int p = static_cast<int> (pad);
    const int q = static_cast<int> (2.0f * pad);
    const int w = std::max (0, getWidth() - 2 * p);
    const int h = std::max (0, getHeight() - 2 * q);

    // With those numbers, logoX = 11.2 + 5 = 16.2, truncated to 16, for a 38-pixel square. The
    // maker logo sits at 820 - 38 - 5 = 777.
    const int logoX = static_cast<int> (2.0f * pad + static_cast<float> (p));
    productLogoButton->setBounds (logoX, q, h, h);
    bitmapLogoButton->setBounds (logoX, q, h, h);
    makerLogoButton->setBounds (w - h - p, q, h, h);

    const int c = w / 4;
    // The holder takes a quarter of w, centred within it: c = 205 and holderX = 5 + 615 / 2 = 312.
    const int holderX = p + (w - c) / 2;
    presetHolder->setBounds (holderX, q, c, h);

    // The arrows sit q pixels below the holder's centre line: their top counts the header's own
    // margin again inside the holder.
    const float a = 0.6f * static_cast<float> (h);
    const int ai = static_cast<int> (a);
    // With h = 38: a = 22.8, ai = 22, and arrowTop = 11 + 7.6, truncated to 18.
    const int arrowTop = static_cast<int> (static_cast<float> (q) + (static_cast<float> (h) - a) / 2.0f);
    previousButton->setBounds (0, arrowTop, ai, ai);
    // The next arrow sits at 205 - 22.8, truncated to 182, so its right edge of 204 stays inside
    // the 205-pixel holder.
    nextButton->setBounds (static_cast<int> (static_cast<float> (c) - a), arrowTop, ai, ai);
    const int nameX = previousButton->getRight() + 2;
    // The name fills the space between the arrows with 2 and 4 pixels clear; for example, x = 24
    // and width = 182 - 4 - 24 = 154. The clamp gives 0 in narrow headers.
    presetNameButton->setBounds (nameX, 0, std::max (0, nextButton->getX() - 4 - nameX), h);

    // The text starts 4 pixels right of the logo: 16.2 + 38 + 4 = 58.2, truncated to 58, with
    // width 312 - 58 - 4 = 250.
    const int textX = static_cast<int> (2.0f * pad + static_cast<float> (p) + static_cast<float> (h) + 4.0f);
    const int textW = std::max (0, holderX - textX - 4);
    versionButton->setBounds (textX, q, textW, h);
    newVersionNotice->setBounds (textX, q, textW, h);

    // The icons start a after the holder's right edge: 312 + 205 + 22.8 gives 539, undo 599. Redo
    // follows undo directly with no gap.
    randomiseButton->setBounds (static_cast<int> (static_cast<float> (holderX + c) + a), q, h, h);
    undoButton->setBounds (static_cast<int> (static_cast<float> (randomiseButton->getRight()) + a), q, h, h);
    redoButton->setBounds (undoButton->getRight(), q, h, h);
}

// ---------------------------------------------------------------------------------------------
// What the browser reports, forwarded to the editor.

void PluginHeader::packSelected (PresetItem* pack, int row)
{
    if (delegate == nullptr)
        return;

    // Only an item whose kind is 1 is treated as a pack; null or any other kind reaches the
    // delegate as a null pack with the same row.
    auto* chosen = pack != nullptr && pack->kind == 1 ? static_cast<PresetPack*> (pack) : nullptr;
    delegate->packSelected (chosen, row);
}

void PluginHeader::presetSelected (int row)
{
    if (delegate != nullptr)
        delegate->presetSelected (row);
}

void PluginHeader::saveRequested()
{
    // A save needs the processor to tell an existing preset from an unsaved one.
    if (delegate == nullptr || processor == nullptr)
        return;

    const auto& presets = processor->presets;
    // An existing preset is saved over. Otherwise the shown name is saved under the processor's
    // current category filter.
    if (presets.currentPreset != nullptr)
        delegate->saveCurrentPreset (presets.currentPreset);
    else
        delegate->savePreset (shownName, presets.categoryFilter);
}

void PluginHeader::saveAsRequested (juce::String name, std::vector<juce::String> categories)
{
    if (delegate == nullptr)
        return;

    // The name shown changes only when the save succeeds (to the name it was saved under).
    delegate->savePreset (name, std::move (categories));
}

void PluginHeader::deleteRequested()
{
    // Without a current preset, for example right after a deletion, the request is dropped.
    if (delegate != nullptr && processor != nullptr && processor->presets.currentPreset != nullptr)
        delegate->deletePreset (processor->presets.currentPreset);
}

// This method and the two below pass their argument on unchanged, moving vectors and strings, and
// drop it while there is no delegate.
void PluginHeader::categoriesSelected (std::vector<juce::String> categories)
{
    if (delegate != nullptr)
        delegate->categoriesSelected (std::move (categories));
}

void PluginHeader::searchTextChanged (juce::String text)
{
    if (delegate != nullptr)
        delegate->searchTextChanged (std::move (text));
}

void PluginHeader::favouritesChanged()
{
    if (delegate != nullptr)
        delegate->favouritesChanged();
}
