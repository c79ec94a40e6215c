// The simulator as a server: named items, browsing, and the operations that
// the loop views call on one simulated loop.
#include "simulator/SimItems.h"
#include "simulator/Simulator.h"

#include <cstdint>
#include <limits>
#include <mutex>

namespace
{
// A plain range check, so the result depends neither on the locale nor on the sign of char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Builds the Variant for one item. The caller must hold configLock and signalLock of the loop,
// because the fields come from both the live signals and the active configuration. A field without
// a case here gives an empty Variant.
Variant ReadField(const SimLoop& loop, SimItemField field)
{
    switch (field)
    {
    case SimItemField::Pv: return Variant::R8(loop.pv);
    case SimItemField::Sp: return Variant::R8(loop.sp);
    case SimItemField::Cv: return Variant::R8(loop.cv);
    case SimItemField::ManMode: return Variant::Bool(loop.manMode);
    case SimItemField::PidMode: return Variant::Bool(loop.pidMode);
    case SimItemField::QvlMode: return Variant::Bool(loop.qvlMode);
    case SimItemField::Watchdog: return Variant::I4(loop.watchdog);
    case SimItemField::QvlCvMax: return Variant::R8(loop.active.qvlCvMax);
    case SimItemField::QvlCvMin: return Variant::R8(loop.active.qvlCvMin);
    case SimItemField::CaseId: return Variant::I4(loop.active.caseId);
    // Item numbers count from 1 and the array from 0, so Ext1 is ext[0] and Ext5 is ext[4].
    case SimItemField::Ext1: return Variant::R8(loop.ext[0]);
    case SimItemField::Ext2: return Variant::R8(loop.ext[1]);
    case SimItemField::Ext3: return Variant::R8(loop.ext[2]);
    case SimItemField::Ext4: return Variant::R8(loop.ext[3]);
    case SimItemField::Ext5: return Variant::R8(loop.ext[4]);
    default: return {};
    }
}

// A request switches to its mode only when its value is true; false is accepted
// and changes nothing.
void RequestMode(SimLoop& loop, const Variant& value, bool man, bool pid, bool qvl)
{
    // A value that ToBool cannot convert counts as false and so changes nothing either.
    if (!value.ToBool().value_or(false))
        return;
    // All three flags are written together, so the old mode is cleared in the same step; each
    // caller passes exactly one true. modeChanged is raised even if the loop was in that mode
    // already.
    loop.manMode = man;
    loop.pidMode = pid;
    loop.qvlMode = qvl;
    loop.modeChanged = true;
}

// Stores one written value; the caller must hold both locks of the loop, as for ReadField. Fields
// without a case are left alone.
void WriteField(SimLoop& loop, SimItemField field, const Variant& value)
{
    const double real = value.ToDouble().value_or(0.0);
    switch (field)
    {
    case SimItemField::QvlCvMax: loop.active.qvlCvMax = real; break;
    case SimItemField::QvlCvMin: loop.active.qvlCvMin = real; break;
    // Signals written from outside go through SimClamp with the active range: with cvMin 0 and
    // cvMax 100, a request of 120 is stored as 100. The range can change through SetSignalRange,
    // which is why configLock has to be held here as well.
    case SimItemField::CvOut: loop.cv = SimClamp(real, loop.active.cvMin, loop.active.cvMax); break;
    case SimItemField::SpReq: loop.sp = SimClamp(real, loop.active.spMin, loop.active.spMax); break;
    case SimItemField::WdOut: loop.lastWdOut = static_cast<std::int32_t>(value.ToInt64().value_or(0)); break;
    case SimItemField::ManReq: RequestMode(loop, value, true, false, false); break;
    case SimItemField::PidReq: RequestMode(loop, value, false, true, false); break;
    case SimItemField::QvlReq: RequestMode(loop, value, false, false, true); break;
    default: break;
    }
}

// Looks up the table row by the suffix alone. The loop part must be present but is not checked
// against the loops, so an item of a loop that does not exist still has a direction and a type.
const SimTagSuffix* ItemRow(std::string_view name)
{
    std::string loopPart;
    std::string suffix;
    if (!Simulator::SplitItemName(name, loopPart, suffix))
        return nullptr;
    return FindSimSuffix(suffix);
}
}  // namespace

// Splits at the last dot, so "Plant.Loop3.PV" gives "Plant.Loop3" and "PV". Names with an empty
// side, such as ".PV" or "Loop3.", and names without a dot are refused, and then both outputs keep
// their old content.
bool Simulator::SplitItemName(std::string_view name, std::string& loopPart, std::string& suffix)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return false;
    loopPart = name.substr(0, dot);
    suffix = name.substr(dot + 1);
    return true;
}

// Finds the loop by the first run of digits in the text and ignores everything around it: "Loop3"
// looks for number 3, "A2B7" for number 2. The search compares loop numbers instead of indexing,
// since a missing loop shifts the ones behind it. The pointer stays owned by loops_; text without
// digits, or a number no loop has, gives null.
SimLoop* Simulator::FindLoop(std::string_view loopPart) const
{
    std::size_t pos = 0;
    while (pos < loopPart.size() && !IsDigit(loopPart[pos]))
        ++pos;
    if (pos == loopPart.size())
        return nullptr;
    std::int64_t value = 0;
    for (; pos < loopPart.size() && IsDigit(loopPart[pos]); ++pos)
    {
        value = value * 10 + (loopPart[pos] - '0');
        // Tested after each digit, so value is at most 2147483647 before the next multiplication
        // and the 64-bit arithmetic cannot overflow, however many digits follow.
        if (value > std::numeric_limits<std::int32_t>::max())
            return nullptr;
    }
    for (const auto& loop : loops_)
    {
        if (loop->number == value)
            return loop.get();
    }
    return nullptr;
}

// An unknown item gives 0, which has no direction bit set and so passes no read or write test.
int Simulator::ItemDirection(std::string_view name) const
{
    const SimTagSuffix* row = ItemRow(name);
    return row ? row->direction : 0;
}

int Simulator::ItemVarType(std::string_view name) const
{
    const SimTagSuffix* row = ItemRow(name);
    return row ? row->type : -1;
}

// The item's table row and its loop, when the name is an item of the given
// direction and its loop exists.
std::pair<const SimTagSuffix*, SimLoop*> Simulator::ResolveItem(std::string_view name, int direction) const
{
    std::string loopPart;
    std::string suffix;
    if (!SplitItemName(name, loopPart, suffix))
        return {nullptr, nullptr};
    const SimTagSuffix* row = FindSimSuffix(suffix);
    // The direction is a bit mask, so a row that allows both reading and writing passes for either
    // request.
    if (!row || (row->direction & direction) == 0)
        return {nullptr, nullptr};
    SimLoop* loop = FindLoop(loopPart);
    // The row is dropped when the loop is missing, so the two pointers are either both set or both
    // null, and callers need to test only the loop.
    return {loop ? row : nullptr, loop};
}

bool Simulator::ReadItem(std::string_view name, Variant& value) const
{
    const auto [row, loop] = ResolveItem(name, kSimItemRead);
    if (!loop)
        return false;
    // WriteItem and SetDisturbances take the two locks in this same order, configLock before
    // signalLock. Code that takes both must keep to it, or two threads could each wait for the
    // lock the other one holds.
    std::lock_guard config(loop->configLock);
    std::lock_guard signal(loop->signalLock);
    value = ReadField(*loop, row->field);
    return true;
}

bool Simulator::WriteItem(std::string_view name, const Variant& value)
{
    // The type must match exactly: a double for "WDOUT" or an integer for
    // "CVOUT" is refused, not converted.
    if (value.Type() != ItemVarType(name))
        return false;
    const auto [row, loop] = ResolveItem(name, kSimItemWrite);
    if (!loop)
        return false;
    std::lock_guard config(loop->configLock);
    std::lock_guard signal(loop->signalLock);
    // From here on the write counts as successful, even when a mode request carrying false leaves
    // the loop as it was.
    WriteField(*loop, row->field, value);
    return true;
}

// Case-sensitive match of the whole name, with '*' for any run of characters and '?' for exactly
// one. It walks both strings once and backtracks only to the latest '*'. For "Loop12" and "L*2",
// the 'L' matches, the star first takes nothing, then grows over "oop1" until the '2' fits and
// both strings end together.
bool Simulator::MatchNameFilter(std::string_view name, std::string_view filter)
{
    if (filter.empty() || filter == "*")
        return true;
    // A '*' also swallows the wildcards right after it, so "*?" acts as "*".
    auto skipStar = [&](std::size_t f)
    {
        while (f < filter.size() && (filter[f] == '*' || filter[f] == '?'))
            ++f;
        return f;
    };
    std::size_t n = 0;
    std::size_t f = 0;
    std::size_t starFilter = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size())
    {
        if (f < filter.size() && filter[f] == '*')
        {
            f = skipStar(f);
            // Nothing follows the star, so it takes the rest of the name, whatever that is.
            if (f == filter.size())
                return true;
            // Remembers where to resume after a mismatch: the filter just behind the star, and the
            // name where the star's run currently ends. An earlier star never needs another try,
            // because the latest one can take up all further characters.
            starFilter = f;
            starName = n;
            continue;
        }
        if (f < filter.size() && (filter[f] == '?' || filter[f] == name[n]))
        {
            ++f;
            ++n;
            continue;
        }
        if (starFilter == std::string_view::npos)
            return false;
        // The rest did not match: let the last '*' take one more character.
        f = starFilter;
        n = ++starName;
    }
    // The name is used up, so what is left of the filter must be able to match nothing. "Loop*"
    // still accepts "Loop", while "Loop?" does not.
    while (f < filter.size())
    {
        if (filter[f] != '*')
            return false;
        f = skipStar(f);
    }
    return true;
}

bool Simulator::BrowseBranches(std::string_view parent, std::vector<std::string>& names, std::string_view filter) const
{
    names.clear();
    // Loops are the only level of branches, so below a loop there is nothing to list. That is a
    // successful call with an empty result, not an error.
    if (!parent.empty())
        return true;
    for (const auto& loop : loops_)
    {
        if (MatchNameFilter(loop->name, filter))
            names.push_back(loop->name);
    }
    return true;
}

// Lists the items of one loop, given by its exact name. An empty branch succeeds with no items, an
// unknown one fails. typeFilter -1 and accessFilter 0 switch those filters off; otherwise the type
// must be equal and the access must share at least one bit with the row's direction.
bool Simulator::BrowseLeaves(std::string_view branch, std::vector<std::string>& items, std::string_view filter,
                             int typeFilter, int accessFilter) const
{
    items.clear();
    if (branch.empty())
        return true;
    bool found = false;
    for (const auto& loop : loops_)
        found = found || loop->name == branch;
    if (!found)
        return false;
    for (const SimTagSuffix& row : kSimTagSuffixes)
    {
        std::string item = std::string(branch) + "." + row.suffix;
        if (typeFilter != -1 && typeFilter != row.type)
            continue;
        if (accessFilter != 0 && (accessFilter & row.direction) == 0)
            continue;
        // The filter is applied to the full item name: for branch "Loop3", "*.PV" can select
        // "Loop3.PV", whereas "PV" alone selects nothing.
        if (!MatchNameFilter(item, filter))
            continue;
        items.push_back(std::move(item));
    }
    return true;
}

std::optional<std::size_t> Simulator::IndexOfLoop(int number) const
{
    for (std::size_t index = 0; index < loops_.size(); ++index)
        if (loops_[index]->number == number)
            return index;
    return std::nullopt;
}

// Turns an index beyond the list into null, which each index-based operation here checks before it
// locks anything. The loop remains owned by loops_.
SimLoop* Simulator::LoopAt(std::size_t index) const
{
    return index < loops_.size() ? loops_[index].get() : nullptr;
}

bool Simulator::GetLoopValues(std::size_t index, SimLoopValues& values) const
{
    const SimLoop* loop = LoopAt(index);
    if (!loop)
        return false;
    // One lock around all copies keeps the values consistent with each other. signalLock is
    // enough, as nothing from the active configuration is read.
    std::lock_guard lock(loop->signalLock);
    values.pv = loop->pv;
    values.sp = loop->sp;
    values.cv = loop->cv;
    values.ext = loop->ext;
    return true;
}

namespace
{
// The editable settings that the settings record and the active configuration
// hold under the same names, copied in either direction; the disturbance
// channels differ in shape and are copied by the callers.
template <class From, class To>
void CopyCommonSettings(const From& from, To& to)
{
    to.description = from.description;
    to.updateRate = from.updateRate;
    to.processType = from.processType;
    to.noise = from.noise;
    to.spTracking = from.spTracking;
    to.qvlCvMin = from.qvlCvMin;
    to.qvlCvMax = from.qvlCvMax;
    to.caseId = from.caseId;
    to.main = from.main;
    to.pidUpdateRate = from.pidUpdateRate;
    to.pidP = from.pidP;
    to.pidI = from.pidI;
    to.pidD = from.pidD;
}
}  // namespace

bool Simulator::GetLoopSettings(std::size_t index, SimLoopSettings& settings) const
{
    const SimLoop* loop = LoopAt(index);
    if (!loop)
        return false;
    std::lock_guard lock(loop->configLock);
    settings.number = loop->number;
    settings.name = loop->name;
    CopyCommonSettings(loop->active, settings);
    for (std::size_t i = 0; i < kSimExtCount; ++i)
    {
        // The cast limits the assignment to the shared model values of the channel. The on/off
        // switch is kept in a separate array in the active configuration, so it is copied on its
        // own.
        static_cast<SimChannelParams&>(settings.ext[i]) = loop->active.ext[i];
        settings.ext[i].enabled = loop->active.extEnabled[i];
    }
    return true;
}

// Takes over edited settings and flags what has to be set up again. Number and name in the record
// are ignored, so an edit cannot rename or renumber a loop.
bool Simulator::SetLoopSettings(std::size_t index, const SimLoopSettings& settings)
{
    SimLoop* loop = LoopAt(index);
    if (!loop)
        return false;
    std::lock_guard lock(loop->configLock);
    SimLoopConfig& active = loop->active;
    CopyCommonSettings(settings, active);
    for (std::size_t i = 0; i < kSimExtCount; ++i)
    {
        // Only a changed model value calls for a new set-up of the channel;
        // switching it on or off is served by its applied flag.
        const SimChannelParams& edited = settings.ext[i];
        SimChannelParams& current = active.ext[i];
        // The comparison has to come before the assignment below; afterwards both sides would be
        // equal and no change would be noticed.
        loop->extChanged[i] = !(edited == current);
        current = edited;
        active.extEnabled[i] = settings.ext[i].enabled;
    }
    loop->configChanged = settings.setupChanged;
    loop->pidChanged = settings.pidChanged;
    // Makes the destructor save this loop; it is set even if the settings are equal to the old
    // ones.
    loop->modified = true;
    return true;
}

// Sets the limits of the signal with this role; an unknown role or index changes nothing. The
// limits for "CV_In" are also those that WriteField applies to a written CvOut, and those of an
// Ext role bound SetDisturbances. The present signal value is not adjusted here.
void Simulator::SetSignalRange(std::size_t index, std::string_view role, double minimum, double maximum)
{
    SimLoop* loop = LoopAt(index);
    if (!loop)
        return;
    std::lock_guard lock(loop->configLock);
    SimLoopConfig& active = loop->active;
    auto set = [&](double& min, double& max)
    {
        min = minimum;
        max = maximum;
    };
    if (role == "PV_In")
        set(active.pvMin, active.pvMax);
    else if (role == "SP_In")
        set(active.spMin, active.spMax);
    else if (role == "CV_In")
        set(active.cvMin, active.cvMax);
    for (std::size_t i = 0; i < kSimExtCount; ++i)
    {
        // Roles count from 1: index 0 answers to "Ext1_In".
        if (role == "Ext" + std::to_string(i + 1) + "_In")
            set(active.ext[i].min, active.ext[i].max);
    }
}

// Writes only the channels whose bit is set in mask, bit 0 being ext[0]: mask 5 (1 + 4) changes
// ext[0] and ext[2] and leaves the others. An invalid index fails even when mask is 0.
bool Simulator::SetDisturbances(std::size_t index, const SimLoopValues& values, int mask)
{
    SimLoop* loop = LoopAt(index);
    if (!loop)
        return false;
    if (mask == 0)
        return true;
    // Both locks are needed: the first for the channel limits, the second for the values.
    std::lock_guard config(loop->configLock);
    std::lock_guard signal(loop->signalLock);
    for (std::size_t i = 0; i < kSimExtCount; ++i)
    {
        if ((mask & (1 << i)) != 0)
            loop->ext[i] = SimClamp(values.ext[i], loop->active.ext[i].min, loop->active.ext[i].max);
    }
    return true;
}

// Only raises flags under configLock; no signal value is changed in this function.
void Simulator::ResetLoop(std::size_t index, int kind)
{
    SimLoop* loop = LoopAt(index);
    if (!loop)
        return;
    std::lock_guard lock(loop->configLock);
    if (kind == 0)
        loop->resetRequested = true;
    else if (kind == 2)
    {
        // Raises the flags for the loop and every channel while the active settings stay as they
        // are, so a new set-up is requested without an edit.
        loop->configChanged = true;
        loop->extChanged.fill(true);
    }
}
