#pragma once
// Which per-object columns of the column registry (model/column_registry.h) a project file
// carries. Every column the registry lists is here, either carried (it comes back from a
// saved project slot for slot) or with the reason why the file leaves it out.
#include <string_view>
#include <vector>

struct CarriedColumn {
    const char* name;
    bool carried;
    const char* reason;  // why the file leaves it out; empty for a carried column
};

const std::vector<CarriedColumn>& ProjectCarriedColumns();

// The entry of that column name, or nullptr for a column nobody has placed yet.
const CarriedColumn* FindCarriedColumn(std::string_view name);
