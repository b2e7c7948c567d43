#pragma once
// The grid file of a save slot: the text form of a ModelMatrixTile and its checked reading.
//
//   std::string text = WriteSlotDocument(cells, width, height);   // non-air cells, index order
//   SlotDocument doc = ParseSlotDocument(text);
//   if (!doc.tiles) Log(doc.error);            // nothing usable: leave the grid as it is
//   else if (!doc.note.empty()) Log(doc.note); // some records were dropped, one line
//
// - The text is compact JSON: {"width":..,"height":..,"tiles":[{..},..]}, every cell object with
//   one key per BaseElement field in declaration order, enumerations as integers, the colour as
//   {"r","g","b","a"}, the flags as true / false.
// - Reading checks the whole text before it hands anything back: malformed or truncated text, a
//   value of the wrong type, a number outside 32 bits, "tiles" not an array, a size claim no
//   screen has, or more records than the claimed size holds, each give an error and no tiles.
// - A record whose values are out of range (element type, state, colour channel, position
//   outside the saved size, sprite slot of a bomb-family cell) is dropped and counted; the count
//   and the first reason are summed up in one note line.
// - Keys are matched by name; a missing key leaves its field 0 (false, colour channel 0); keys
//   that name no field are ignored; a key given twice counts with its last value (a colour
//   object whole). "width" and "height" must be present.
// - Not valid JSON, and so damaged: a NUL byte anywhere, bytes that are not UTF-8, an escape
//   naming half of a UTF-16 pair, a number the reader cannot hold in a double (1e400, and also
//   0e400). A UTF-8 byte-order mark before the text is skipped.
// - A full phone grid (about 100,000 records, 32 MB of text) is written in one pass into one
//   string and read in one streaming pass, with no document tree in between.

#include <optional>
#include <string>
#include <string_view>

#include "grid/sim/base_element.h"
#include "grid/sim/model_matrix_tile.h"

// Largest width or height a document may claim, and the largest cell count.
inline constexpr int kSlotDocumentMaxSide = 2048;  // no grid is wider or taller
inline constexpr long long kSlotDocumentMaxCells = 2048LL * 2048;

// The JSON text of {width, height, every cell of cells[0 .. width * height - 1] that is not air}.
std::string WriteSlotDocument(const BaseElement* cells, int width, int height);
// The JSON text of the record as it stands (its tiles written in their stored order).
std::string WriteSlotDocument(const ModelMatrixTile& document);

struct SlotDocument {
    std::optional<ModelMatrixTile> tiles;  // empty when the text is unusable
    std::string error;                     // why tiles is empty; empty otherwise
    int skippedRecords = 0;                // records dropped for out-of-range values
    std::string note;                      // one line about the dropped records; empty when none
};

SlotDocument ParseSlotDocument(std::string_view text);
