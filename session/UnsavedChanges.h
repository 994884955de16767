#pragma once
// Which parameter registers of each axis were written to that drive's working
// registers and not yet saved to its EEPROM. The panel notes its own writes
// and those of a parameter set loaded or copied onto an axis; a save, or an
// act that replaces an axis's working values (its reset, factory defaults, a
// lost drive), forgets that axis alone. Leaving an axis keeps its record: its
// drive keeps the values in its RAM.
#include <QObject>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace zephan {

class UnsavedChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void noteWritten(int32_t axis, int32_t reg);
    void forget(int32_t axis);
    bool any(int32_t axis) const { return byAxis_.contains(axis); }
    bool anyAxis() const { return !byAxis_.empty(); }
    // The registers of `axis` not yet saved; empty when it holds none.
    std::set<int32_t> registers(int32_t axis) const;
    // The axes holding unsaved changes, in ascending order.
    std::vector<int32_t> axes() const;

signals:
    // Only when the record of `axis` goes from empty to not empty or back.
    void changed(int32_t axis, bool any);

private:
    std::map<int32_t, std::set<int32_t>> byAxis_; // no empty sets
};

// "axis 4", "axes 1 and 4", "axes 1, 2 and 4": how questions and notices
// name the axes of `axes`.
QString axesText(const std::vector<int32_t>& axes);

} // namespace zephan
