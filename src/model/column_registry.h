#pragma once
// The one list of every per-object column (model/scene_tables.h and
// model/object_columns.h) with what copying and deleting an object do with
// it. CopyObject and DeleteObject walk it, so that a column added to the
// tables is added here and neither operation forgets it. The key tables are
// indexed by object - 1 and move as tracks; they are not in this list.
#include <cstdint>
#include <string_view>
#include <vector>

// What the operations on objects do with a column.
enum ObjectColumnRole : std::uint32_t {
    // Moves down with its object when a lower object is deleted; the slot that
    // a deletion empties is reset, so that the next object made there starts
    // fresh.
    ColumnMoved = 1u << 0,
    // CopyObject gives the copy the source's value.
    ColumnCopied = 1u << 1,
    // The column cannot be moved or copied as a plain slot: point and facet
    // ranges, names of copies, geometry that a mirrored copy transforms, the
    // skin binding of bones. The operation handles it by hand.
    ColumnByHand = 1u << 2,
    // InitNewObject (or InitObjectMaterial) sets it for a new object.
    ColumnDefaulted = 1u << 3,
    // Derived during a render or a tool operation: neither copied nor moved.
    ColumnDerived = 1u << 4,
    // Part of an object's material: CopyMaterial, the material previews and the material
    // library walk the columns with this role.
    ColumnMaterial = 1u << 5,
};

struct ObjectColumn {
    const char* name;
    std::uint32_t roles;
    int objectAxis;                     // which index of the table is the object number
    void (*copySlot)(int from, int to); // every element of slot `from` onto slot `to`
    // Slots from..from + count - 1 moved onto to..to + count - 1 (see MoveObjectSlots).
    void (*moveSlots)(int from, int to, int count);
    void (*resetSlot)(int slot);        // every element of the slot to zero or empty
    // For tests: fills every element of the slot with a value made from seed
    // (numbers = seed, texts = "#" + seed, records = every byte seed), and
    // compares two slots element by element.
    void (*markSlot)(int slot, std::uint8_t seed);
    bool (*slotsEqual)(int a, int b);
};

// Every per-object column, in the order the tables are declared.
const std::vector<ObjectColumn>& ObjectColumns();

// The column of that name, or nullptr.
const ObjectColumn* FindObjectColumn(std::string_view name);

// Gives slot `to` the value of slot `from` in every copied column that is
// not handled by hand (the plain part of CopyObject).
void CopyObjectSlot(int from, int to);

// Moves slot `from` onto slot `to` in every moved column, those handled by
// hand included (the plain part of DeleteObject's compaction).
void MoveObjectSlot(int from, int to);

// Moves slots from..from + count - 1 onto to..to + count - 1 (the ranges may overlap) in
// every moved column, as count MoveObjectSlot calls in order would, except that the source
// slots left outside the destination hold unspecified values (texts moved away) until they are
// reset or written.
void MoveObjectSlots(int from, int to, int count);

// Resets the slot in every column that has one of the roles in `roleMask`
// (all columns with a mask of ~0u), columns handled by hand included.
void ResetObjectSlot(int slot, std::uint32_t roleMask);
