#pragma once
// Which parameter registers of the selected axis were written to the drive's
// working registers and not yet saved to its EEPROM. The panel notes its own
// writes; a save, or an act that replaces the working values, forgets them.
#include <QObject>

#include <cstdint>
#include <set>

namespace zephan {

class UnsavedChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void noteWritten(int32_t reg);
    void forget();
    bool any() const { return !registers_.empty(); }
    const std::set<int32_t>& registers() const { return registers_; }

signals:
    // Only when the record goes from empty to not empty or back.
    void changed(bool any);

private:
    std::set<int32_t> registers_;
};

} // namespace zephan
