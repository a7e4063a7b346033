// Fuzz target of the ISAM description grammar. The input is split at its
// first newline into a record description and an index description; what
// parses must lie inside the record, keep its limits, and read back the same
// from its stored form; the stored-form reader gets the raw input too (it
// reads definitions from files). ASan reports any read out of bounds; a
// broken definition traps.
#include <morka/Isam.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace morka;

namespace {

void s_Check(bool b) {
    if (!b) __builtin_trap();
}

void s_CheckDef(CIsamDef const& def) {
    s_Check(def.nRecordSize >= 1 && def.nRecordSize <= 65536);
    for (CRecPart const& p : def.aParts) {
        s_Check(p.uType <= ISAM_DECIMAL && p.uLength >= 1);
        s_Check(static_cast<uint64_t>(p.uOffset) + p.uLength <= static_cast<uint64_t>(def.nRecordSize));
    }
    for (CIsamIndex const& ix : def.aIndexes) {
        s_Check(!ix.aiParts.empty() && ix.aiParts.size() <= 8);
        for (int i : ix.aiParts) s_Check(i >= 0 && static_cast<std::size_t>(i) < def.aParts.size());
        s_Check(t_IsamKeyLength(def, ix) + (ix.bDups ? 8 : 0) <= 511);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, std::size_t nSize) {
    std::string sInput(reinterpret_cast<char const*>(pData), nSize);
    CIsamDef stored;
    if (t_IsamParseDef(sInput, stored) == 0) s_CheckDef(stored);
    std::size_t iNl = sInput.find('\n');
    std::string sRecord = sInput.substr(0, iNl);
    std::string sIndex = iNl == std::string::npos ? std::string() : sInput.substr(iNl + 1);
    CIsamDef def;
    if (t_IsamParseRecord(sRecord, def) != 0) return 0;
    std::vector<CIsamIndex> aIndexes;
    if (t_IsamParseIndexes(sIndex, def, aIndexes) != 0) return 0;
    def.aIndexes = aIndexes;
    for (std::size_t i = 0; i < def.aIndexes.size(); ++i) def.aIndexes[i].sDb = "ix" + std::to_string(i);
    s_CheckDef(def);
    CIsamDef back;
    s_Check(t_IsamParseDef(t_IsamFormatDef(def), back) == 0);
    s_Check(t_IsamFormatDef(back) == t_IsamFormatDef(def));
    // Keys of an image of the record's size stay inside it.
    std::vector<unsigned char> aImage(static_cast<std::size_t>(def.nRecordSize), 0x5A);
    for (CIsamIndex const& ix : def.aIndexes)
        s_Check(t_IsamIndexKey(def, ix, aImage.data()).size() == static_cast<std::size_t>(t_IsamKeyLength(def, ix)));
    return 0;
}
