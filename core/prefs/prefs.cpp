/*
 * Builds the preferences store and reads and writes its values. The store maps each install key to
 * a vector of slots: slot 0 is the installation and slot n + 1 holds user n, and mCurrent points
 * at the vector of the selected install. GetStr falls back to the default for a missing slot, key
 * or empty value. SetStr checks sizes, selects mInstallKey on the first write and grows the slot
 * vector. Integers are stored as their decimal text.
 */
#include "core/prefs/prefs.h"

#include "core/config/config.h"
#include "core/debug/debug_log.h"

#include <cstring>

// The cipher base and mKeyText both take the configured key. An empty key is only logged, and
// construction still goes on.
TPrefs::TPrefs(bool savingEnabled, const str& fileName)
    : TEncrypt(TConfig::GetConfig(TConfig::kEncryptionKey, "")),
      mKeyText(TConfig::GetConfig(TConfig::kEncryptionKey, "")),
      mFileName(fileName),
      mSavingEnabled(savingEnabled)
{
    if (mKeyText.empty())
        WriteDbg("ERROR: No encryption key set before TPrefs construction!");
    mInstallKey = TConfig::GetConfig(TConfig::kInstallKey, "");
    if (mInstallKey.empty())
        mInstallKey = "unknown";
    // Loading comes after the install key is settled, with "unknown" standing in for an empty one.
    LoadPrefs();
}

TPrefs::~TPrefs() = default;

TPrefs::TValue TPrefs::ToVec(const str& text)
{
    const char* p = text.c_str();
    // The copy keeps the terminating zero, so "ab" becomes the three bytes 'a', 'b', 0. The copy
    // ends at the first zero, so anything after an embedded zero is lost.
    return TValue(p, p + strlen(p) + 1);
}

void TPrefs::SelectInstall(const str& key)
{
    // operator[] creates an empty slot vector for a new key, so selecting never fails. The pointer
    // stays valid because std::map nodes do not move when other keys are inserted.
    mCurrent = &mStore[key];
}

str TPrefs::GetStr(const str& key, const str& def, int user) const
{
    // The slot index is user + 1, so user -1 reads slot 0. With three slots, user 2 would need
    // index 3, which is out of range, so def comes back.
    if (!mCurrent || user < -1 || size_t(user + 1) >= mCurrent->size())
        return def;
    const TSlot& slot = (*mCurrent)[size_t(user + 1)];
    auto it = slot.find(key);
    // An empty value counts as absent. Values made by ToVec are never empty.
    if (it == slot.end() || it->second.empty())
        return def;
    const TValue& v = it->second;
    // Values always end in a zero byte; a value that does not is read up to its end.
    return str(reinterpret_cast<const char*>(v.data()), strnlen(reinterpret_cast<const char*>(v.data()), v.size()));
}

int TPrefs::GetInt(const str& key, int def, int user) const
{
    // The default is formatted as text and parsed back, so a stored value and the default both go
    // through to_int.
    return GetStr(key, str::getFormatted("%d", def), user).to_int();
}

void TPrefs::SetStr(const str& key, const str& value, int user, bool save)
{
    // Capping at 1023 keeps the slot index at most 1024, which the 16-bit USER chunk can hold.
    if (user < -1 || user >= int(kMaxSlotIndex)) {
        WriteDbg("TPrefs: refusing to store '%s' for user %d", key.c_str(), user);
        return;
    }
    // A chunk must stay within what the reader accepts: 16-bit key length, 4 MiB payload.
    const size_t plain = 2 + key.length() + 1 + value.length() + 1;
    // plain/8*8+8 is the size of the enciphered payload. For example, a plain size of 13 gives 16,
    // and 16 gives 24.
    if (key.length() + 1 > 0xFFFF || plain / 8 * 8 + 8 > kMaxChunkLength) {
        WriteDbg("TPrefs: refusing to store '%s': too long", key.c_str());
        return;
    }
    if (!mCurrent)
        SelectInstall(mInstallKey);
    // New slots start as empty maps. For example, user 3 on a one-slot vector resizes it to 5
    // slots.
    if (mCurrent->size() <= size_t(user + 1))
        mCurrent->resize(size_t(user + 2));
    (*mCurrent)[size_t(user + 1)][key] = ToVec(value);
    // mBatch.SaveNow decides whether to write now or leave the save to the batch.
    if (save && mBatch.SaveNow())
        SavePrefs();
}

void TPrefs::SetInt(const str& key, int value, int user, bool save)
{
    SetStr(key, str::getFormatted("%d", value), user, save);
}

void TPrefs::DeleteUser(unsigned user)
{
    if (!mCurrent || mCurrent->empty())
        return;
    const size_t n = mCurrent->size();
    // n - 1 is the number of users, and slot 0 is never removed. With 4 slots, users 0 to 2 are
    // erased at index user + 1, and user 3 or higher is ignored.
    if (size_t(user) < n - 1)
        mCurrent->erase(mCurrent->begin() + long(user) + 1);
}

unsigned TPrefs::GetNumUsers() const
{
    if (!mCurrent || mCurrent->empty())
        return 0;
    // The installation's slot 0 is not counted as a user.
    return unsigned(mCurrent->size() - 1);
}
