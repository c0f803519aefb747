#pragma once

#include "common/stringids.h"

#include <QString>

struct CatalogueOptions;

// The parameters a measurement channel can carry. A parameter is known by the string id of its
// label; the catalogue gives its X/Xv/Y/Z form, its machine key for exported descriptions and
// its unit.
struct ParameterInfo {
    int id;
    int xyzId;       // the X/Xv/Y/Z label, 0 when the label has no terminal letters
    const char* key; // machine key, "" when there is none
    int unitId;      // 0: no unit
};

namespace ParameterCatalogue {

// The catalogue row of a parameter id; nullptr for ids outside the catalogue.
const ParameterInfo* find(int id);

// The machine key of a parameter; empty for ids without one. Independent of the naming options.
QString parameterKey(int id);

// The label id shown for a parameter: the input-plug rule, then the terminal-name rule.
int displayLabelId(int id, const CatalogueOptions& options);

// The X/Xv/Y/Z form of an id (catalogue labels and the other terminal texts); the id itself when
// it has none.
int xyzLabelId(int id);

} // namespace ParameterCatalogue
