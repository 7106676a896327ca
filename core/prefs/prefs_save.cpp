/*
 * Turns the store into the chunk form and writes it to disk. SavePrefs first emits an IKEY chunk
 * for the current install key. Then, for each stored install, it emits an IKEY chunk and, per
 * slot, a plain USER chunk followed by one enciphered KVPR chunk per key. ReplaceDiskFiles writes
 * the result, together with the last known-good contents as the previous file when the one on disk
 * differs. After a successful write, the new bytes become the known-good contents.
 */
#include "core/prefs/prefs.h"

#include "core/debug/debug_log.h"
#include "core/files/file.h"
#include "core/files/replace_file.h"

#include <cstring>

namespace {

void AppendLE32(std::vector<char>& out, uint32_t v)
{
    // Least significant byte first: 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i)));
}

std::vector<char> TextBytes(const str& text)
{
    // The terminating zero byte is included.
    return std::vector<char>(text.c_str(), text.c_str() + text.length() + 1);
}

}  // namespace

void TPrefs::AppendEncrypted(std::vector<char>& out, const std::vector<char>& plain)
{
    const size_t at = out.size();
    // The cipher output is rounded up to a multiple of 8 and always grows by at least one byte: 7
    // bytes give 8, and 8 bytes give 16.
    const unsigned size = unsigned(plain.size() / 8 * 8 + 8);
    out.resize(at + size);
    EncryptBinary(plain.data(), unsigned(plain.size()), out.data() + at, size, false);
}

void TPrefs::AppendChunk(std::vector<char>& out, const char* tag, const std::vector<char>& payload, bool encipher)
{
    out.insert(out.end(), tag, tag + 4);
    if (!encipher) {
        AppendLE32(out, uint32_t(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
        return;
    }
    // The length written must equal what AppendEncrypted appends, so both use the same rounding.
    AppendLE32(out, uint32_t(payload.size() / 8 * 8 + 8));
    AppendEncrypted(out, payload);
}

void TPrefs::GetChunk(const TSlot& slot, std::vector<char>& out)
{
    for (const auto& [key, value] : slot) {
        // K counts the key and its zero byte, and key.c_str() supplies that zero. SetStr keeps K
        // within 16 bits.
        const uint16_t k = uint16_t(key.length() + 1);
        std::vector<char> plain = {char(k & 0xFF), char(k >> 8)};
        plain.insert(plain.end(), key.c_str(), key.c_str() + k);
        // The value already ends in its zero byte from ToVec.
        plain.insert(plain.end(), value.begin(), value.end());
        AppendChunk(out, "KVPR", plain, true);
    }
}

bool TPrefs::SavePrefs()
{
    if (!mSavingEnabled)
        return false;
    // The batch is marked saved before any of the refusals below.
    mBatch.Saved();
    // A damaged file is only replaced once a copy of it is safe.
    if (mDamaged && mDamagedCopy.empty() && !KeepDamagedCopy(mDamagedFile, &mDamagedCopy)) {
        WriteDbg("TPrefs: not saving over damaged '%s' without a copy of it", mDamagedFile.c_str());
        return false;
    }

    std::vector<char> out;
    // The current install key comes first, followed directly by every stored install in the map's
    // key order.
    AppendChunk(out, "IKEY", TextBytes(mInstallKey), true);
    for (const auto& [install, slots] : mStore) {
        AppendChunk(out, "IKEY", TextBytes(install), true);
        for (size_t s = 0; s < slots.size(); ++s) {
            // The slot index goes out as two little-endian bytes: 0 is the installation, and s is
            // user s - 1.
            AppendChunk(out, "USER", {char(s & 0xFF), char(s >> 8)}, false);
            GetChunk(slots[s], out);
        }
    }
    const str path = TFile::TranslateResource(mFileName, false);
    const str previous = TFile::TranslateResource(PreviousName(), false);
    // An empty translation means the folder for the file is not available.
    if (path.empty() || previous.empty()) {
        ReportNoFolder(mFileName);
        return false;
    }
    // The previous contents are a spare: what blocks them must not keep the player's save out.
    std::vector<TReplacement> files;
    // The previous file is written only when known-good contents exist that it does not already
    // hold.
    const bool keepPrevious = !mLastGood.empty() && mLastGood != mPreviousOnDisk;
    if (keepPrevious)
        files.push_back({previous, mLastGood.data(), mLastGood.size(), true});
    files.push_back({path, out.data(), out.size()});
    std::vector<bool> replaced;
    if (!ReplaceDiskFiles(files, &replaced))
        return false;
    // mPreviousOnDisk takes the bytes only when the previous file was actually replaced. Either
    // way, the old mLastGood is dropped for the contents just written.
    if (keepPrevious && replaced.front())
        mPreviousOnDisk = std::move(mLastGood);
    mLastGood = std::move(out);
    return true;
}
