/*
 * Builds a fixed set of child controls and shows a caller-chosen subset of them as weighted rows.
 * Parameter changes from any thread are stored in one atomic slot per parameter. refresh drains
 * the slots on the message thread in arrival order and updates each row's value text and the
 * enable state of other rows. Rows are placed in paint; rowAt uses the same cumulative shares to
 * map a right click to a row. Changes arrive only after attachToState has registered the listener,
 * and row specs come into effect only once modeTable is set.
 */
#include "controls/library/views/MutableContainer.h"

#include "controls/HostParameterWrite.h"

#include <algorithm>
#include <typeinfo>

// pendingChanges is sized to the parameter list here, and parameterChanged and refresh index it up
// to parameters.size(), so the list must keep this length.
MutableContainer::MutableContainer (std::vector<Parameter*> parameterList, std::string title)
    : UIContainer (parameterList.empty() ? nullptr : parameterList.front(), std::move (title)),
      parameters (std::move (parameterList)),
      pendingChanges (std::make_unique<PendingChange[]> (parameters.size()))
{
    // With only two parameters, for example, slider3 and knob3 get null and stay unbound.
    auto p = [this] (std::size_t i) { return i < parameters.size() ? parameters[i] : nullptr; };

    slider1 = std::make_unique<SliderContainer> (p (0), "1", std::vector<std::string>());
    slider2 = std::make_unique<SliderContainer> (p (1), "2", std::vector<std::string>());
    slider3 = std::make_unique<SliderContainer> (p (2), "3", std::vector<std::string>());
    knob1 = std::make_unique<KnobContainer> (p (0), "1", std::vector<std::string>());
    knob2 = std::make_unique<KnobContainer> (p (1), "2", std::vector<std::string>());
    knob3 = std::make_unique<KnobContainer> (p (2), "3", std::vector<std::string>());
    // The selector and the switch are bound to parameter 1, like slider2 and knob2.
    scaleSelector =
        std::make_unique<RadioContainer> (p (1), std::string(), std::vector<std::string> { "Chrom", "Major", "Minor" });
    scaleSelector->normalised = true;
    onOffSwitch = std::make_unique<OnOffContainer> (p (1), std::string(), std::vector<std::string> { "ON", "OFF" });

    showTitle = false;
    // slider3 is not in this list, so addRow refuses it, even though attachToState attaches it.
    children = { slider1.get(), slider2.get(),       knob1.get(),      knob2.get(),
                 knob3.get(),   scaleSelector.get(), onOffSwitch.get() };
    for (auto* child : children)
    {
        addChildComponent (child);
        child->setVisible (false);
        child->setAccentColour (accentColour);
    }
    // Each parameter adds at most one entry per refresh, so this reserve keeps refresh from
    // allocating.
    drained.reserve (parameters.size());
}

MutableContainer::~MutableContainer()
{
    if (state != nullptr)
        for (auto* p : parameters)
            if (p != nullptr)
                state->removeParameterListener (juce::String (p->name), this);
}

void MutableContainer::attachToState (juce::AudioProcessorValueTreeState& newState)
{
    // This may be called again. stateParameters is rebuilt so that it stays index-aligned with
    // parameters, with null where a parameter is null or the state has no parameter of that name.
    state = &newState;
    for (UIContainer* child :
         { static_cast<UIContainer*> (slider1.get()), static_cast<UIContainer*> (slider2.get()),
           static_cast<UIContainer*> (slider3.get()), static_cast<UIContainer*> (knob1.get()),
           static_cast<UIContainer*> (knob2.get()), static_cast<UIContainer*> (knob3.get()),
           static_cast<UIContainer*> (onOffSwitch.get()), static_cast<UIContainer*> (scaleSelector.get()) })
        child->attachToState (newState);

    stateParameters.clear();
    for (auto* p : parameters)
    {
        if (p == nullptr)
        {
            stateParameters.push_back (nullptr);
            continue;
        }
        const juce::String id (p->name);
        stateParameters.push_back (newState.getParameter (id));
        newState.addParameterListener (id, this); // a second registration of one identifier is ignored
    }
}

void MutableContainer::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Looks up the parameter by name, and the first match wins. An unknown ID is ignored. The
    // value and the stamp are stored before the release store of pending, so refresh's acquire
    // exchange sees both. The increment gives every change a distinct, rising stamp.
    const auto id = parameterID.toStdString();
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        if (parameters[i] != nullptr && parameters[i]->name == id)
        {
            auto& change = pendingChanges[i];
            change.value.store (newValue, std::memory_order_relaxed);
            change.order.store (++changeCounter, std::memory_order_relaxed);
            change.pending.store (true, std::memory_order_release);
            return;
        }
    }
}

void MutableContainer::refresh()
{
    // Only the latest value of each parameter matters; the changes are applied in the order
    // they last arrived, as a list would have them.
    drained.clear();
    // The exchange clears pending before the value is read. A change that arrives during this
    // refresh therefore sets pending again and is applied at the next refresh. For example,
    // changes to parameters 0, 2 and 0 stamp 1, 2 and 3; slot 0 keeps stamp 3, so parameter 2 is
    // applied before parameter 0.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (pendingChanges[i].pending.exchange (false, std::memory_order_acquire))
            drained.emplace_back (pendingChanges[i].order.load (std::memory_order_relaxed), i);
    std::sort (drained.begin(), drained.end());
    for (const auto& [order, i] : drained)
        applyChange (i, pendingChanges[i].value.load (std::memory_order_relaxed));

    for (const auto& row : rows)
        row->control->refresh();
}

// The result points into the mode table, and it is valid only while that table is unchanged.
const std::vector<MutableRowSpec*>* MutableContainer::currentRowSpecs() const
{
    if (modeTable == nullptr)
        return nullptr;
    const auto found = modeTable->find (mode);
    return found != modeTable->end() ? &found->second : nullptr;
}

// The index i is both the parameter index and the row index. Without a row or a spec at i, the
// change is dropped. Without fromNormalised, the display value is linear: a range of 20 to 200 at
// v 0.5 gives 110.
void MutableContainer::applyChange (std::size_t i, float v)
{
    if (i >= rows.size())
        return;
    const auto* specs = currentRowSpecs();
    if (specs == nullptr || i >= specs->size() || (*specs)[i] == nullptr || (*specs)[i]->spec == nullptr)
        return;
    const auto& spec = *(*specs)[i]->spec;

    float display = v;
    if (spec.fromNormalised != nullptr)
        spec.fromNormalised (spec.rangeMin, spec.rangeMax, &display, 1);
    else
        display = spec.rangeMin + (spec.rangeMax - spec.rangeMin) * v;

    // The enable rule reads the parameter's real value from the state, not v or the display value.
    // The target row is inactive only while that value is exactly 0.
    const auto target = static_cast<std::size_t> (spec.enableTarget);
    if (spec.enableTarget >= 0 && target < rows.size() && i < stateParameters.size() && stateParameters[i] != nullptr)
        rows[target]->control->setInactive (HostParameterWrite::realValue (*stateParameters[i]) == 0.0f);

    auto* control = rows[i]->control;
    // This is an exact type match, so the selector and the switch keep their own text.
    const auto& type = typeid (*control);
    if (type == typeid (SliderContainer) || type == typeid (KnobContainer))
    {
        // The text shows one decimal, for example "110.0" followed by the unit text.
        static_cast<SliderContainer*> (control)->look.overrideText = juce::String (display, 1) + spec.unitText;
        control->repaint();
    }
}

void MutableContainer::setAccentColour (juce::Colour colour)
{
    UIContainer::setAccentColour (colour);
    for (auto* child : children)
        child->setAccentColour (colour);
}

void MutableContainer::resized()
{
    // The rows are placed when painting.
}

// Layout happens here because resized does nothing. addRow and clearRows call repaint so that new
// rows are placed at the next paint.
void MutableContainer::paint (juce::Graphics&)
{
    layoutRows();
}

void MutableContainer::layoutRows()
{
    // Summing the int weights into a long long avoids overflow. A total of zero or less leaves all
    // bounds untouched.
    long long total = 0;
    for (const auto& row : rows)
        total += row->weight;
    if (total <= 0)
        return; // nothing has a share of the height

    const double w = getWidth(), h = getHeight();
    long long above = 0;
    for (const auto& row : rows)
    {
        // y comes from the cumulative weight, so rounding never accumulates. For example, weights
        // 1, 2, 1 over 100 px give bands at 0 (25 high), 25 (50 high) and 75 (25 high). A negative
        // weight gives a height of 0.
        const int y = static_cast<int> (h * static_cast<double> (above) / static_cast<double> (total));
        const int height = static_cast<int> (h * static_cast<double> (row->weight) / static_cast<double> (total));
        row->control->setBounds (0, y, std::max (static_cast<int> (w), 0), std::max (height, 0));
        above += row->weight;
    }
}

// With weights 1, 2, 1 over 100 px, y 30 fails 25 > 30 and passes 75 > 30, so the result is row 1.
// A y of 100 or more passes no test and returns rows.size().
std::size_t MutableContainer::rowAt (float y) const
{
    long long total = 0;
    for (const auto& row : rows)
        total += row->weight;
    if (total <= 0)
        return rows.size();

    const double h = getHeight();
    long long upTo = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        upTo += rows[i]->weight;
        if (h * static_cast<double> (upTo) / static_cast<double> (total) > static_cast<double> (y))
            return i;
    }
    return rows.size();
}

void MutableContainer::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isRightButtonDown() || delegate == nullptr)
        return;

    const auto i = rowAt (event.position.y);
    const auto* specs = currentRowSpecs();
    // Without a table there is no range to offer; a row past the parameter list has nothing to edit.
    if (specs == nullptr || i >= specs->size() || i >= parameters.size())
        return;
    const auto* rowSpec = (*specs)[i];
    if (rowSpec == nullptr || rowSpec->spec == nullptr)
        return;

    const auto& spec = *rowSpec->spec;
    std::vector<ControlEditorEntry> entries;
    // Offers one entry: the row's parameter with its display range, default, unit and both
    // mappings.
    entries.emplace_back (juce::String (rowSpec->name), parameters[i], spec.defaultValue, spec.unitText, spec.rangeMin,
                          spec.rangeMax, spec.toNormalised, spec.fromNormalised);
    delegate->openControlEditor (std::move (entries));
}

// The weight is stored as given. A child that is already shown is refused, so no control appears
// in two rows.
bool MutableContainer::addRow (UIContainer* control, int weight)
{
    if (std::find (children.begin(), children.end(), control) == children.end())
        return false;
    const auto shown =
        std::any_of (rows.begin(), rows.end(), [control] (const auto& r) { return r->control == control; });
    if (shown)
        return false;

    auto row = std::make_unique<MutableRow>();
    row->control = control;
    row->weight = weight;
    rows.push_back (std::move (row));
    control->setVisible (true);
    repaint();
    return true;
}

void MutableContainer::clearRows()
{
    for (const auto& row : rows)
        row->control->setVisible (false);
    rows.clear();
    repaint();
}
