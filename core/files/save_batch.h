#pragma once
// Several changes that make one thing, saved as one: while a TOneSave is open on a store's
// batch, the saves its changes ask for are noted, and the store is saved once as the outermost
// one closes. What one act of the player changes then reaches the file whole or not at all.
//   { const TOneSave one(prefs.Batch()); prefs.SetStr("name", ...); prefs.SetInt(...); }  // one save

#include <functional>
#include <utility>

class TSaveBatch
{
public:
    // `save` writes the store as it is.
    explicit TSaveBatch(std::function<void()> save) : mSave(std::move(save)) {}
    TSaveBatch(const TSaveBatch&) = delete;
    TSaveBatch& operator=(const TSaveBatch&) = delete;

    // True when a save asked for may be made now; false when it waits for the batch's end.
    bool SaveNow()
    {
        if (mOpen == 0)
            return true;
        mWaiting = true;
        return false;
    }
    // The store was saved whole meanwhile: nothing waits any more.
    void Saved() { mWaiting = false; }

private:
    friend class TOneSave;
    void Open() { ++mOpen; }
    void Close()
    {
        if (--mOpen == 0 && std::exchange(mWaiting, false))
            mSave();
    }

    std::function<void()> mSave;
    int mOpen = 0;
    bool mWaiting = false;
};

class TOneSave
{
public:
    explicit TOneSave(TSaveBatch& batch) : mBatch(batch) { mBatch.Open(); }
    ~TOneSave() { mBatch.Close(); }
    TOneSave(const TOneSave&) = delete;
    TOneSave& operator=(const TOneSave&) = delete;

private:
    TSaveBatch& mBatch;
};
