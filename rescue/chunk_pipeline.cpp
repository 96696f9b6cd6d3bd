#include "rescue/chunk_pipeline.h"

#include <system_error>

ChunkPipeline::~ChunkPipeline() {
    if (!Started) return;
    {
        std::lock_guard lock(Mutex);
        Quit = true;
    }
    Changed.notify_all();
    Worker.join();
}

bool ChunkPipeline::StartWorker() {
    if (Started) return true;
    try {
        Worker = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        return false;
    }
    Started = true;
    return true;
}

void ChunkPipeline::Run(size_t count, const std::function<void(size_t)>& make,
                       const std::function<void(size_t)>& take) {
    if (count < 2 || !StartWorker()) {
        for (size_t k = 0; k < count; ++k) {
            make(k);
            take(k);
        }
        return;
    }
    {
        std::lock_guard lock(Mutex);
        Make = &make;
        Count = count;
        Made = 0;
        Taken = 0;
        Busy = true;
        Stopped = false;
        Failure = nullptr;
    }
    Changed.notify_all();
    // The worker must be out of the run before its chunks and `make` go away.
    auto finish = [&](bool stop) {
        std::unique_lock lock(Mutex);
        Stopped = Stopped || stop;
        Changed.notify_all();
        Changed.wait(lock, [&] { return !Busy; });
        Make = nullptr;
    };
    try {
        for (size_t k = 0; k < count; ++k) {
            {
                std::unique_lock lock(Mutex);
                TakerWaits = true;
                Changed.wait(lock, [&] { return Made > k || Failure; });
                TakerWaits = false;
                if (Failure) break;
            }
            take(k);
            bool wake = false;
            {
                std::lock_guard lock(Mutex);
                Taken = k + 1;
                wake = MakerWaits && Taken + kChunksAhead >= Made + kFreeToWake;
            }
            if (wake) Changed.notify_all();
        }
    } catch (...) {
        finish(true);
        throw;
    }
    finish(false);
    if (Failure) std::rethrow_exception(Failure);
}

void ChunkPipeline::Work() {
    std::unique_lock lock(Mutex);
    for (;;) {
        Changed.wait(lock, [&] { return Quit || Busy; });
        if (Quit) return;
        if (Stopped || Made == Count) {
            Busy = false;
            Changed.notify_all();
            continue;
        }
        const size_t k = Made;
        if (Taken + kChunksAhead <= k) {
            MakerWaits = true;
            Changed.wait(lock, [&] { return Stopped || Taken + kChunksAhead >= k + kFreeToWake; });
            MakerWaits = false;
        }
        if (Stopped) continue;
        lock.unlock();
        std::exception_ptr failure;
        try {
            (*Make)(k);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            Failure = failure;
            Stopped = true;
        } else {
            Made = k + 1;
        }
        if (TakerWaits || Stopped) Changed.notify_all();
    }
}
