/*
 * Turns the bench's memory into text and back, one line for each axis that has a memory. Loading
 * is all or nothing: the first line that does not parse ends it, and the caller gets an error
 * instead of a partial bench. The writer and the reader both walk FactoryDefaults, so the order of
 * that table is part of the file format and changing it makes existing files unreadable.
 */
#include "drivesim/BenchState.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drive/DriveRegisterMap.h"

namespace drivesim {

namespace {

constexpr const char* Header = "zephan-bench-state 1";

// The parameter registers are those the factory defaults set.
void writeParameters(std::ostream& out, const char* label, const DriveParameters& p)
{
    out << ' ' << label;
    for (const auto& d : zephan::FactoryDefaults) {
        uint32_t bits = 0;
        p.get(d.reg, bits);
        out << ' ' << d.reg << '=' << bits;
    }
}

// Wants the registers in table order with none left out. Values travel as raw bits: a kp of -2 is
// written as 65534, and set() turns it back into -2.
bool readParameters(std::istream& in, const char* label, DriveParameters& p)
{
    std::string word;
    if (!(in >> word) || word != label) return false;
    for (const auto& d : zephan::FactoryDefaults) {
        int32_t reg = 0;
        uint32_t bits = 0;
        char eq = 0;
        if (!(in >> reg >> eq >> bits) || eq != '=' || reg != d.reg) return false;
        p.set(reg, bits);
    }
    return true;
}

// The plant as option words, name=value, to the end of the line.
bool readPlant(std::istream& in, Plant& plant)
{
    std::string word, why;
    while (in >> word) {
        const auto eq = word.find('=');
        if (eq == std::string::npos ||
            !setPlantOption(plant, word.substr(0, eq), std::string_view(word).substr(eq + 1), why))
            return false;
    }
    // Asked once every option is in, because this judges the plant as a whole.
    return plantProblem(plant).empty();
}

bool readAxis(const std::string& line, BenchMemory& memory)
{
    std::istringstream in(line);
    std::string axisWord, positionWord;
    int axis = 0;
    DriveMemory m;
    if (!(in >> axisWord >> axis >> positionWord >> m.position) || axisWord != "axis" || positionWord != "position")
        return false;
    // Axes count from 1 and slots from 0, so axis 4 fills slot 3. A slot already filled means a
    // second line for the same axis, which is refused.
    if (axis < 1 || axis > AxisCount || memory[size_t(axis - 1)]) return false;
    if (!readParameters(in, "working", m.working) || !readParameters(in, "eeprom", m.eeprom)) return false;
    std::string word;
    if (in >> word && (word != "plant" || !readPlant(in, m.plant))) return false;
    memory[size_t(axis - 1)] = m;
    return true;
}

} // namespace

std::optional<BenchMemory> loadBenchState(const std::string& path, std::string& error)
{
    BenchMemory memory;
    std::ifstream in(path);
    if (!in) {
        if (errno == ENOENT) return memory;
        error = "cannot read the state file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string line;
    int number = 1;
    bool good = std::getline(in, line) && line == Header;
    while (good && std::getline(in, line)) {
        ++number;
        good = readAxis(line, memory);
    }
    if (!good) {
        error = "the state file " + path + " is damaged (line " + std::to_string(number) +
                "); remove it to start from a fresh bench";
        return std::nullopt;
    }
    return memory;
}

std::string stateFileBehind(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path file = path;
    std::error_code error;
    // As many links as the system follows in one name.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(file, error)); ++hop) {
        const fs::path target = fs::read_symlink(file, error);
        if (error) break;
        // A relative target counts from the link's own folder: /tmp/a pointing to b gives /tmp/b.
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file.string();
}

bool saveBenchState(const std::string& path, const BenchMemory& memory, std::string& error)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << Header << '\n';
        for (int axis = 1; axis <= AxisCount; ++axis) {
            const auto& m = memory[size_t(axis - 1)];
            if (!m) continue;
            out << "axis " << axis << " position " << m->position;
            writeParameters(out, "working", m->working);
            writeParameters(out, "eeprom", m->eeprom);
            if (const std::string plant = plantText(m->plant); !plant.empty()) out << " plant " << plant;
            out << '\n';
        }
        // Pushes out buffered text, so that a full disk shows in the check below, while the old
        // state is still in place.
        out.flush();
        if (!out) {
            error = "cannot write the state file " + temporary + ": " + std::strerror(errno);
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The block above has closed the stream, so the file is complete before it takes the real
    // name.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace the state file " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace drivesim
