// The save slots' files: slotN.sav (a save as File > Save writes it), slotN.png (the screen
// at half size) and slotN.txt (the page's number and first words), N from 1 to SlotCount,
// in a folder of the story's own under the user's data folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StepRecord;

constexpr int SlotCount = 8;

// What a slot screen shows of one slot.
struct SlotLabel {
    bool used = false;             // the slot holds a save
    std::string when;              // its save file's last change, local time ("2026-12-17 18:30")
    int page = 0;                  // the page's number (its index in the history); 0 when unknown
    std::u16string words;          // the page's first words
    std::vector<uint8_t> thumb;    // the thumbnail as RGB, rows top first; empty when there is none
    int thumbWidth = 0, thumbHeight = 0;
};

// $XDG_DATA_HOME/tavolin/saves/FINGERPRINT (16 hex digits of the open story's fingerprint);
// "" when no story is open or the user has no data folder.
std::string SlotFolder();
// The slot's file with this extension (".sav", ".png", ".txt"); "" as SlotFolder.
std::string SlotFile(int slot, const char* extension);
// What the slot holds; an empty label when it holds no save.
SlotLabel ReadSlotLabel(int slot);
// The place saved in the slot, with its thumbnail and label, under Save's rule (nothing
// during a choice menu, the picture view or LookBack). False when the save was not written;
// the step then holds Save's box.
bool SaveInSlot(int slot, StepRecord* step);
// The place loaded from the slot, under Load's rule; the reader stays where it was when the
// slot is empty, damaged or another story's.
bool LoadFromSlot(int slot, StepRecord* step);
// The slot's files removed; true when it holds no save afterwards.
bool EmptySlot(int slot);

// Follows the page on view through the steps, for the label of the next slot save.
void NotePageWords(const StepRecord& step);
// The label's text file: its bytes, and the page and words read back from them.
std::string SlotTextBytes(int page, const std::u16string& words);
void ReadSlotText(const std::string& bytes, int* page, std::u16string* words);
