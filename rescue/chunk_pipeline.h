// Two stages over a run of chunks on two cores: a worker thread makes chunk k while the caller
// takes chunk k - 1, and so on, with at most kChunksAhead chunks made and not yet taken. One
// worker serves the pipeline's whole life; where no thread can be started, the stages run one
// after the other on the caller's.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class ChunkPipeline {
public:
    // The chunks made ahead of the one being taken, plus it: each has a slot of its own
    // (chunk k uses slot k % kChunksAhead). The worker, faster than the caller, waits once
    // its slots are full until kFreeToWake are free again, so that it is woken (which costs
    // about as much as filtering a tenth of a chunk) only every kFreeToWake chunks. Measured
    // with bench/rescue_recording: 4 and 2 beside 3 and 1.
    static constexpr size_t kChunksAhead = 4;
    static constexpr size_t kFreeToWake = 2;

    ChunkPipeline() = default;
    ~ChunkPipeline();
    ChunkPipeline(const ChunkPipeline&) = delete;
    ChunkPipeline& operator=(const ChunkPipeline&) = delete;

    // Runs make(k) on the worker and take(k) on the caller for k = 0 .. count - 1, each in
    // order; take(k) after make(k) has returned, make(k) after take(k - kChunksAhead) has. It
    // returns once neither runs any more; an exception of either ends both and comes out here.
    void Run(size_t count, const std::function<void(size_t)>& make,
             const std::function<void(size_t)>& take);

private:
    void Work();
    bool StartWorker();

    std::mutex Mutex;
    std::condition_variable Changed;  // any of the counts or flags below changed
    std::thread Worker;
    bool Started = false;
    bool Quit = false;
    // The run being made: its chunks, the made and taken counts, and whether it stopped.
    const std::function<void(size_t)>* Make = nullptr;
    size_t Count = 0;
    size_t Made = 0;
    size_t Taken = 0;
    bool Busy = false;     // the worker is inside a run
    bool MakerWaits = false;  // the worker waits for free slots
    bool TakerWaits = false;  // the caller waits for a chunk
    bool Stopped = false;  // the caller gave up: the worker makes no more
    std::exception_ptr Failure;
};
