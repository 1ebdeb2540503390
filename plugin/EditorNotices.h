#pragma once

#include <atomic>

namespace korvane
{

// What the open editor reads again at its next refresh tick: the preset name (a new preset, a
// rename, the modified mark) and the UNDO and REDO buttons. Raised by the plug-in on any thread
// (every parameter change, preset operations, undo and redo, a restore); each is tested and
// cleared in one step by the editor.
class EditorNotices
{
public:
    void presetNameChanged() noexcept { presetName.store (true); }
    void undoStateChanged() noexcept  { undoState.store (true); }

    bool testAndClearPresetNameChanged() noexcept { return presetName.exchange (false); }
    bool testAndClearUndoStateChanged() noexcept  { return undoState.exchange (false); }

private:
    std::atomic<bool> presetName { false }, undoState { false };
};

} // namespace korvane
