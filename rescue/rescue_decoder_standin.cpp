// Stands in for the rescue decoder until it is built: it finds no block.
#include "rescue/rescue_decoder.h"

struct RescueDecoder::State {};

RescueDecoder::RescueDecoder(double) : Impl(std::make_unique<State>()) {}
RescueDecoder::~RescueDecoder() = default;
void RescueDecoder::Feed(std::span<const float>) {}
void RescueDecoder::Finish() {}
std::vector<RescuedBlock> RescueDecoder::TakeBlocks() { return {}; }
