// Exact bounds of the browser, its dialogs, the categories selector and the pack panel at the sizes
// the editor gives them (at 0.8, 1 and 1.5 times the design's size) and a few odd ones.
// The figures are the layout as shipped: the rendered pictures depend on every pixel of it, so a
// rewrite of the layout code has to reproduce them exactly.

#include "editor/browser/CategoriesSelector.h"
#include "editor/browser/ConfirmDialog.h"
#include "editor/browser/PresetBrowser.h"
#include "editor/browser/PresetPackInfoView.h"
#include "editor/browser/SaveAsDialog.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{
using Rects = std::vector<juce::Rectangle<int>>;

// One size to lay a component out at, and the rectangles expected there, in the order the parts
// function returns them.
struct LayoutCase
{
    int width, height;
    Rects expected;
};

// Prints the rectangles in the same brace form the tables below use, so a failing size shows its
// actual figures in that form.
std::string describe (const Rects& rects)
{
    std::ostringstream s;
    for (const auto& r : rects)
        s << "{ " << r.getX() << ", " << r.getY() << ", " << r.getWidth() << ", " << r.getHeight() << " }, ";
    return s.str();
}

// Reuses one component for every case, resizing it in table order. Each size is checked on its
// own, and a failure names the width, height and the rectangles found.
template <typename Component, typename Parts>
void expectLayout (Component& component, const std::vector<LayoutCase>& cases, Parts parts)
{
    for (const auto& c : cases)
    {
        // The origin is always zero, so every expected x and y is relative to the component
        // itself.
        component.setBounds (0, 0, c.width, c.height);
        const Rects actual = parts (component);
        EXPECT_EQ (actual, c.expected) << c.width << " x " << c.height << " gives " << describe (actual);
    }
}

// Button bounds in button order, which is the order the names were given to setCategories.
Rects selectorButtons (CategoriesSelector& selector)
{
    Rects parts;
    for (auto& b : selector.buttons)
        parts.push_back (b->getBounds());
    return parts;
}

// With one added to each length, the weights are 5, 5, 5, 6, 5, 12 and 3, summing to 41. The
// single-row and row figures below follow from these.
const std::vector<juce::String> sevenCategories { "Bass", "Lead", "Pads", "Drums", "Keys", "Atmospheres", "FX" };
} // namespace

TEST (BrowserLayout, SaveAsDialogBoundsStayExact)
{
    // Built with a null delegate. Only its layout is read here, and nothing is clicked.
    SaveAsDialog dialog { nullptr };
    dialog.categoriesSelector->setCategories ({ "Bass", "Lead", "Drums" });
    // The panel figures match half the width by 0.4 of the height, rounded down and centred. At
    // 798 x 324 that gives 399 x 129 at ((798 - 399) / 2, (324 - 129) / 2) = (199.5, 97.5), which
    // rounds to 199, 97. The title, name field and selector span the panel, and save and cancel
    // split its width below them.
    expectLayout (dialog,
                  {
                      { 638,
                        260,
                        { { 159, 78, 319, 104 },
                          { 159, 79, 319, 23 },
                          { 159, 105, 319, 23 },
                          { 159, 133, 319, 18 },
                          { 159, 157, 158, 23 },
                          { 319, 157, 158, 23 } } },
                      { 798,
                        324,
                        { { 199, 97, 399, 129 },
                          { 199, 98, 399, 29 },
                          { 199, 130, 399, 29 },
                          { 199, 166, 399, 22 },
                          { 199, 195, 197, 29 },
                          { 400, 195, 197, 29 } } },
                      { 1197,
                        487,
                        { { 299, 146, 598, 194 },
                          { 299, 148, 598, 43 },
                          { 299, 196, 598, 43 },
                          { 299, 250, 598, 33 },
                          { 299, 293, 296, 43 },
                          { 600, 293, 296, 43 } } },
                      { 780,
                        280,
                        { { 195, 84, 390, 112 },
                          { 195, 85, 390, 25 },
                          { 195, 113, 390, 25 },
                          { 195, 144, 390, 19 },
                          { 195, 169, 193, 25 },
                          { 391, 169, 193, 25 } } },
                      { 101,
                        57,
                        { { 25, 17, 50, 22 },
                          { 25, 17, 50, 4 },
                          { 25, 22, 50, 4 },
                          { 25, 28, 50, 3 },
                          { 25, 33, 24, 4 },
                          { 50, 33, 24, 4 } } },
                  },
                  [] (SaveAsDialog& d)
                  {
                      // The panel the backdrop paints around is part of the picture too.
                      return Rects { d.panel.toNearestInt(),    d.title->getBounds(),
                                     d.nameField->getBounds(),  d.categoriesSelector->getBounds(),
                                     d.saveButton->getBounds(), d.cancelButton->getBounds() };
                  });
}

// The figures match x as the running share rounded down and width as the own share rounded down.
// At 798, Bass is 798 x 5 / 41 = 97.3, so 97 wide. Keys starts at 798 x 21 / 41 = 408.7, so 408.
// That leaves a one-pixel gap after Drums, which ends at 291 + 116 = 407.
TEST (BrowserLayout, SingleRowCategoriesBoundsStayExact)
{
    CategoriesSelector selector;
    selector.singleRow = true;
    selector.setCategories (sevenCategories);
    expectLayout (selector,
                  {
                      { 638,
                        45,
                        { { 0, 0, 77, 45 },
                          { 77, 0, 77, 45 },
                          { 155, 0, 77, 45 },
                          { 233, 0, 93, 45 },
                          { 326, 0, 77, 45 },
                          { 404, 0, 186, 45 },
                          { 591, 0, 46, 45 } } },
                      { 798,
                        56,
                        { { 0, 0, 97, 56 },
                          { 97, 0, 97, 56 },
                          { 194, 0, 97, 56 },
                          { 291, 0, 116, 56 },
                          { 408, 0, 97, 56 },
                          { 506, 0, 233, 56 },
                          { 739, 0, 58, 56 } } },
                      { 1197,
                        85,
                        { { 0, 0, 145, 85 },
                          { 145, 0, 145, 85 },
                          { 291, 0, 145, 85 },
                          { 437, 0, 175, 85 },
                          { 613, 0, 145, 85 },
                          { 759, 0, 350, 85 },
                          { 1109, 0, 87, 85 } } },
                      { 200,
                        20,
                        { { 0, 0, 24, 20 },
                          { 24, 0, 24, 20 },
                          { 48, 0, 24, 20 },
                          { 73, 0, 29, 20 },
                          { 102, 0, 24, 20 },
                          { 126, 0, 58, 20 },
                          { 185, 0, 14, 20 } } },
                      { 37,
                        11,
                        { { 0, 0, 4, 11 },
                          { 4, 0, 4, 11 },
                          { 9, 0, 4, 11 },
                          { 13, 0, 5, 11 },
                          { 18, 0, 4, 11 },
                          { 23, 0, 10, 11 },
                          { 34, 0, 2, 11 } } },
                  },
                  selectorButtons);
}

// Two rows share the height, so 60 gives rows of 30. One weight unit is width / 3 / 9.5. At 285,
// Bass, Lead, Pads, Drums and Keys take 50 + 50 + 50 + 60 + 50 = 260, and Atmospheres (120) would
// pass 285. The first row therefore starts at (285 - 260) / 2 = 12. The second row, 120 + 30 = 150
// wide, starts at (285 - 150) / 2 = 67.
TEST (BrowserLayout, CategoryRowsBoundsStayExact)
{
    CategoriesSelector selector;
    selector.setCategories (sevenCategories);
    expectLayout (selector,
                  {
                      { 148,
                        73,
                        { { 6, 0, 25, 36 },
                          { 32, 0, 25, 36 },
                          { 58, 0, 25, 36 },
                          { 84, 0, 31, 36 },
                          { 115, 0, 25, 36 },
                          { 35, 36, 62, 36 },
                          { 97, 36, 15, 36 } } },
                      { 185,
                        92,
                        { { 8, 0, 32, 46 },
                          { 40, 0, 32, 46 },
                          { 73, 0, 32, 46 },
                          { 105, 0, 38, 46 },
                          { 144, 0, 32, 46 },
                          { 43, 46, 77, 46 },
                          { 121, 46, 19, 46 } } },
                      { 278,
                        138,
                        { { 12, 0, 48, 69 },
                          { 60, 0, 48, 69 },
                          { 109, 0, 48, 69 },
                          { 158, 0, 58, 69 },
                          { 217, 0, 48, 69 },
                          { 65, 69, 117, 69 },
                          { 182, 69, 29, 69 } } },
                      { 285,
                        60,
                        { { 12, 0, 50, 30 },
                          { 62, 0, 50, 30 },
                          { 112, 0, 50, 30 },
                          { 162, 0, 60, 30 },
                          { 222, 0, 50, 30 },
                          { 67, 30, 120, 30 },
                          { 187, 30, 30, 30 } } },
                      { 100,
                        60,
                        { { 4, 0, 17, 30 },
                          { 21, 0, 17, 30 },
                          { 39, 0, 17, 30 },
                          { 57, 0, 21, 30 },
                          { 78, 0, 17, 30 },
                          { 23, 30, 42, 30 },
                          { 65, 30, 10, 30 } } },
                      { 37,
                        11,
                        { { 1, 0, 6, 5 },
                          { 8, 0, 6, 5 },
                          { 14, 0, 6, 5 },
                          { 21, 0, 7, 5 },
                          { 28, 0, 6, 5 },
                          { 8, 5, 15, 5 },
                          { 24, 5, 3, 5 } } },
                  },
                  selectorButtons);
}

// In each row of figures the picture is a square with the web link button in its lower right
// corner. Name and count labels sit to the picture's right, with the count label in the lower part
// of the name label's area. The description spans the width below the picture.
TEST (BrowserLayout, PackPanelBoundsStayExact)
{
    PresetPackInfoView view;
    expectLayout (
        view,
        {
            { 183,
              252,
              { { 11, 11, 51, 51 }, { 52, 52, 9, 9 }, { 64, 9, 108, 55 }, { 64, 39, 108, 25 }, { 9, 64, 164, 146 } } },
            { 229,
              314,
              { { 13, 13, 64, 64 },
                { 65, 65, 12, 12 },
                { 81, 11, 135, 70 },
                { 81, 49, 135, 31 },
                { 11, 81, 206, 182 } } },
            { 344,
              472,
              { { 21, 21, 96, 96 },
                { 98, 98, 18, 18 },
                { 122, 17, 203, 105 },
                { 122, 74, 203, 47 },
                { 17, 122, 309, 275 } } },
            { 300,
              400,
              { { 18, 18, 84, 84 },
                { 86, 86, 15, 15 },
                { 106, 15, 178, 91 },
                { 106, 66, 178, 40 },
                { 15, 106, 270, 230 } } },
            { 97, 61, { { 5, 5, 27, 27 }, { 27, 27, 5, 5 }, { 33, 4, 57, 29 }, { 33, 27, 57, 6 }, { 4, 33, 87, 16 } } },
        },
        [] (PresetPackInfoView& v)
        {
            // The order must match the expected rectangles in each case: picture, link, name,
            // count, description.
            return Rects { v.picture->getBounds(), v.webLinkButton->getBounds(), v.nameLabel->getBounds(),
                           v.countLabel->getBounds(), v.descriptionLabel->getBounds() };
        });
}

TEST (BrowserLayout, ConfirmDialogBoundsStayExact)
{
    // Built with a null delegate, like the save dialog above, since only bounds are read.
    ConfirmDialog dialog { nullptr };
    auto parts = [] (ConfirmDialog& d)
    {
        return Rects { d.panel.toNearestInt(), d.message->getBounds(), d.confirmButton->getBounds(),
                       d.cancelButton->getBounds() };
    };
    // In overwrite mode both buttons stand side by side under the message. At 638 x 260 the panel
    // is 0.4 x 638 = 255.2 by 0.2 x 260 = 52, rounded down. It is centred at ((638 - 255) / 2,
    // (260 - 52) / 2) = (191.5, 104), which gives 191, 104.
    dialog.setMode (ConfirmDialog::overwriteMode);
    expectLayout (
        dialog,
        { { 638, 260, { { 191, 104, 255, 52 }, { 191, 104, 255, 24 }, { 191, 132, 126, 23 }, { 319, 132, 126, 23 } } },
          { 798, 324, { { 239, 129, 319, 64 }, { 239, 129, 319, 30 }, { 239, 164, 157, 28 }, { 400, 164, 157, 28 } } },
          { 1197, 487, { { 359, 194, 478, 97 }, { 359, 194, 478, 46 }, { 359, 247, 236, 43 }, { 600, 247, 236, 43 } } },
          { 780, 280, { { 234, 112, 311, 56 }, { 234, 112, 311, 26 }, { 234, 142, 154, 25 }, { 390, 142, 154, 25 } } },
          { 101, 57, { { 30, 22, 40, 11 }, { 30, 22, 40, 5 }, { 30, 28, 19, 4 }, { 50, 28, 19, 4 } } } },
        parts);
    // A notice's lone button moves to the middle; the hidden cancel button keeps its place.
    dialog.showNotice ("The preset could not be saved.");
    // Only the confirm button's x differs from the overwrite figures. At 638 it moves from 191 to
    // 255, which centres its 126 pixels in the 255-pixel panel that starts at 191.
    expectLayout (
        dialog,
        { { 638, 260, { { 191, 104, 255, 52 }, { 191, 104, 255, 24 }, { 255, 132, 126, 23 }, { 319, 132, 126, 23 } } },
          { 798, 324, { { 239, 129, 319, 64 }, { 239, 129, 319, 30 }, { 320, 164, 157, 28 }, { 400, 164, 157, 28 } } },
          { 1197, 487, { { 359, 194, 478, 97 }, { 359, 194, 478, 46 }, { 480, 247, 236, 43 }, { 600, 247, 236, 43 } } },
          { 780, 280, { { 234, 112, 311, 56 }, { 234, 112, 311, 26 }, { 312, 142, 154, 25 }, { 390, 142, 154, 25 } } },
          { 101, 57, { { 30, 22, 40, 11 }, { 30, 22, 40, 5 }, { 41, 28, 19, 4 }, { 50, 28, 19, 4 } } } },
        parts);
}

TEST (BrowserLayout, PresetBrowserBoundsStayExact)
{
    // Without packs the lists take the whole panel (the pack information is laid out but hidden);
    // without categories the pack list reaches down to the search field.
    struct BrowserCase
    {
        // packs decides whether the pack panel takes the left column. withCategories decides
        // whether the browser gets the seven names or none.
        bool packs, withCategories;
        std::vector<LayoutCase> sizes;
    };
    // With packs at 664, the pack list moves from x 16 to 207, beside the 184-wide pack panel.
    // With categories it shrinks from 180 to 114 high, and the selector gets 62 pixels between the
    // search field and the buttons. Without categories the selector is 0 high and the search field
    // sits at 189. The four buttons share the bottom strip in every case.
    const std::vector<BrowserCase> cases {
        { false,
          false,
          { { 664,
              236,
              { { 16, 5, 184, 225 },
                { 16, 5, 216, 180 },
                { 239, 5, 407, 203 },
                { 16, 189, 216, 19 },
                { 16, 211, 216, 0 },
                { 16, 211, 156, 18 },
                { 175, 211, 156, 18 },
                { 335, 211, 156, 18 },
                { 494, 211, 156, 18 } } },
            { 830,
              295,
              { { 20, 6, 230, 282 },
                { 20, 6, 270, 226 },
                { 299, 6, 509, 254 },
                { 20, 236, 270, 24 },
                { 20, 265, 270, 0 },
                { 20, 265, 195, 23 },
                { 219, 265, 195, 23 },
                { 419, 265, 195, 23 },
                { 618, 265, 195, 23 } } },
            { 1245,
              443,
              { { 30, 10, 346, 421 },
                { 30, 10, 405, 338 },
                { 449, 10, 765, 380 },
                { 30, 355, 405, 36 },
                { 30, 397, 405, 0 },
                { 30, 397, 294, 34 },
                { 329, 397, 294, 34 },
                { 628, 397, 294, 34 },
                { 927, 397, 294, 34 } } },
            { 517,
              301,
              { { 14, 7, 140, 286 },
                { 14, 7, 165, 229 },
                { 188, 7, 314, 258 },
                { 14, 241, 165, 24 },
                { 14, 269, 165, 0 },
                { 14, 269, 120, 23 },
                { 138, 269, 120, 23 },
                { 262, 269, 120, 23 },
                { 386, 269, 120, 23 } } } } },
        { false,
          true,
          { { 664,
              236,
              { { 16, 5, 184, 225 },
                { 16, 5, 216, 114 },
                { 239, 5, 407, 203 },
                { 16, 123, 216, 19 },
                { 16, 145, 216, 62 },
                { 16, 211, 156, 18 },
                { 175, 211, 156, 18 },
                { 335, 211, 156, 18 },
                { 494, 211, 156, 18 } } },
            { 830,
              295,
              { { 20, 6, 230, 282 },
                { 20, 6, 270, 143 },
                { 299, 6, 509, 254 },
                { 20, 153, 270, 24 },
                { 20, 182, 270, 78 },
                { 20, 265, 195, 23 },
                { 219, 265, 195, 23 },
                { 419, 265, 195, 23 },
                { 618, 265, 195, 23 } } },
            { 1245,
              443,
              { { 30, 10, 346, 421 },
                { 30, 10, 405, 214 },
                { 449, 10, 765, 380 },
                { 30, 231, 405, 36 },
                { 30, 273, 405, 117 },
                { 30, 397, 294, 34 },
                { 329, 397, 294, 34 },
                { 628, 397, 294, 34 },
                { 927, 397, 294, 34 } } },
            { 517,
              301,
              { { 14, 7, 140, 286 },
                { 14, 7, 165, 145 },
                { 188, 7, 314, 258 },
                { 14, 157, 165, 24 },
                { 14, 185, 165, 79 },
                { 14, 269, 120, 23 },
                { 138, 269, 120, 23 },
                { 262, 269, 120, 23 },
                { 386, 269, 120, 23 } } } } },
        { true,
          false,
          { { 664,
              236,
              { { 16, 5, 184, 225 },
                { 207, 5, 149, 180 },
                { 364, 5, 283, 203 },
                { 207, 189, 149, 19 },
                { 207, 211, 149, 0 },
                { 207, 211, 108, 18 },
                { 318, 211, 108, 18 },
                { 430, 211, 108, 18 },
                { 541, 211, 108, 18 } } },
            { 830,
              295,
              { { 20, 6, 230, 282 },
                { 259, 6, 186, 226 },
                { 455, 6, 354, 254 },
                { 259, 236, 186, 24 },
                { 259, 265, 186, 0 },
                { 259, 265, 135, 23 },
                { 398, 265, 135, 23 },
                { 538, 265, 135, 23 },
                { 677, 265, 135, 23 } } },
            { 1245,
              443,
              { { 30, 10, 346, 421 },
                { 389, 10, 280, 338 },
                { 682, 10, 531, 380 },
                { 389, 355, 280, 36 },
                { 389, 397, 280, 0 },
                { 389, 397, 204, 34 },
                { 598, 397, 204, 34 },
                { 807, 397, 204, 34 },
                { 1016, 397, 204, 34 } } },
            { 517,
              301,
              { { 14, 7, 140, 286 },
                { 163, 7, 112, 229 },
                { 285, 7, 217, 258 },
                { 163, 241, 112, 24 },
                { 163, 269, 112, 0 },
                { 163, 269, 82, 23 },
                { 249, 269, 82, 23 },
                { 336, 269, 82, 23 },
                { 423, 269, 82, 23 } } } } },
        { true,
          true,
          { { 664,
              236,
              { { 16, 5, 184, 225 },
                { 207, 5, 149, 114 },
                { 364, 5, 283, 203 },
                { 207, 123, 149, 19 },
                { 207, 145, 149, 62 },
                { 207, 211, 108, 18 },
                { 318, 211, 108, 18 },
                { 430, 211, 108, 18 },
                { 541, 211, 108, 18 } } },
            { 830,
              295,
              { { 20, 6, 230, 282 },
                { 259, 6, 186, 143 },
                { 455, 6, 354, 254 },
                { 259, 153, 186, 24 },
                { 259, 182, 186, 78 },
                { 259, 265, 135, 23 },
                { 398, 265, 135, 23 },
                { 538, 265, 135, 23 },
                { 677, 265, 135, 23 } } },
            { 1245,
              443,
              { { 30, 10, 346, 421 },
                { 389, 10, 280, 214 },
                { 682, 10, 531, 380 },
                { 389, 231, 280, 36 },
                { 389, 273, 280, 117 },
                { 389, 397, 204, 34 },
                { 598, 397, 204, 34 },
                { 807, 397, 204, 34 },
                { 1016, 397, 204, 34 } } },
            { 517,
              301,
              { { 14, 7, 140, 286 },
                { 163, 7, 112, 145 },
                { 285, 7, 217, 258 },
                { 163, 157, 112, 24 },
                { 163, 185, 112, 79 },
                { 163, 269, 82, 23 },
                { 249, 269, 82, 23 },
                { 336, 269, 82, 23 },
                { 423, 269, 82, 23 } } } } },
    };
    for (const auto& c : cases)
    {
        // A fresh browser for each combination, so each set of sizes starts from a new component.
        PresetBrowser browser (c.withCategories ? sevenCategories : std::vector<juce::String> {}, c.packs);
        // Labels any failure inside the loop with its combination, since the sizes repeat across
        // cases.
        SCOPED_TRACE (testing::Message() << "packs " << c.packs << ", categories " << c.withCategories);
        expectLayout (browser, c.sizes,
                      [] (PresetBrowser& b)
                      {
                          // Order of the expected rectangles: pack panel, pack list, preset list,
                          // search field, selector, then save, save as, delete and done.
                          return Rects { b.packPanel->getBounds(),          b.packList->getBounds(),
                                         b.presetList->getBounds(),         b.searchField->getBounds(),
                                         b.categoriesSelector->getBounds(), b.saveButton->getBounds(),
                                         b.saveAsButton->getBounds(),       b.deleteButton->getBounds(),
                                         b.doneButton->getBounds() };
                      });
    }
}
