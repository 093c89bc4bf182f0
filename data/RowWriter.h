#pragma once
// What a business object writes its grid row to.
//
// The grid service of the shell fills one grid row per object: column 0 holds
// the running number and the object, and the object writes cells 1..n itself
// (SetSgRow of the common business object) through this interface, adding its
// amounts to the column sums that end up in the grid's footer. The grid
// service implements the writer; the data layer only declares it, so business
// objects never see a widget.
#include "core/Money.h"

#include <QString>
#include <array>

// The column sums of one grid fill: one amount per column, 0..50.
inline constexpr int GridSumCount = 51;
using TGridSums = std::array<Money, GridSumCount>;

class TRowWriter {
public:
    virtual ~TRowWriter() = default;
    // Sets cell column (1..50) of the row being filled to a text in cell
    // markup.
    virtual void SetCell(int column, const QString &text) = 0;
};
