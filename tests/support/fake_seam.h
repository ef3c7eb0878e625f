// A scripted stand-in for the operating system, for unit tests.
//
// Input comes in the chunks given (each read hands out at most the
// capacity asked for); any read or write can be made to fail by its
// number. Every call is logged in order, so tests can check what left
// the buffer when, and that no read wrote anything out first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "os_seam.h"

namespace rovnice::testing {

// How the fake ends a run: thrown from Exit, caught by the test.
struct TFakeExit {
    int Code;
};

class TFakeSeam : public TOsSeam {
public:
    // Set up by the test.
    TOutputKind Output = TOutputKind::Blocks;
    bool InputOpens = true;
    std::vector<std::string> InputChunks;       // read in order; then the end of input
    std::map<int, std::int32_t> ReadFailures;   // read call number (from 1) -> error
    std::map<int, std::int32_t> WriteFailures;  // write call number (from 1) -> error
    std::string Module = "rovnice";
    std::function<void(char Kind)> OnCall;  // before each read ('R') and write ('W')
    // How the failures' numbers meet the report's table: as the home
    // system's own numbers, or through a system's mapping such as
    // TableCodeOfErrno.
    std::int32_t (*TableCodeOfError)(std::int32_t) = nullptr;

    // Observed.
    std::vector<std::string> Writes;  // bytes of each write attempt, failed ones included
    std::string Delivered;            // bytes of the writes that succeeded
    std::string Report;
    std::vector<std::string> Log;  // "open-out", "open-in", "read", "write" in call order
    int ReadCalls = 0;
    int WriteCalls = 0;

    void SetInput(const std::string& Bytes, std::size_t ChunkSize = 128) {
        InputChunks.clear();
        for (std::size_t At = 0; At < Bytes.size(); At += ChunkSize)
            InputChunks.push_back(Bytes.substr(At, ChunkSize));
    }

    TOutputKind OpenOutput() override {
        Log.push_back("open-out");
        return Output;
    }

    bool OpenInput() override {
        Log.push_back("open-in");
        return InputOpens;
    }

    std::int32_t ReadInput(std::uint8_t* Buffer, std::int32_t Capacity, std::int32_t& Count) override {
        Log.push_back("read");
        if (OnCall) OnCall('R');
        ++ReadCalls;
        Count = 0;
        if (auto Failure = ReadFailures.find(ReadCalls); Failure != ReadFailures.end())
            return Failure->second;
        if (NextChunk == InputChunks.size()) return 0;
        std::string& Chunk = InputChunks[NextChunk];
        const std::size_t Taken = std::min(Chunk.size() - ChunkOffset, static_cast<std::size_t>(Capacity));
        Chunk.copy(reinterpret_cast<char*>(Buffer), Taken, ChunkOffset);
        ChunkOffset += Taken;
        if (ChunkOffset == Chunk.size()) {
            ++NextChunk;
            ChunkOffset = 0;
        }
        Count = static_cast<std::int32_t>(Taken);
        return 0;
    }

    std::int32_t WriteOutput(const std::uint8_t* Bytes, std::int32_t Length) override {
        Log.push_back("write");
        if (OnCall) OnCall('W');
        ++WriteCalls;
        const std::string Piece(reinterpret_cast<const char*>(Bytes), static_cast<std::size_t>(Length));
        Writes.push_back(Piece);
        if (auto Failure = WriteFailures.find(WriteCalls); Failure != WriteFailures.end())
            return Failure->second;
        Delivered += Piece;
        return 0;
    }

    std::int32_t TableCodeOf(std::int32_t SystemError) override {
        return TableCodeOfError != nullptr ? TableCodeOfError(SystemError) : SystemError;
    }

    void WriteReport(const char* Text, std::size_t Length) override { Report.append(Text, Length); }

    std::size_t ModuleName(char* Buffer, std::size_t Capacity) override {
        return Module.copy(Buffer, Capacity);
    }

    [[noreturn]] void Exit(int Code) override { throw TFakeExit{Code}; }

private:
    std::size_t NextChunk = 0;
    std::size_t ChunkOffset = 0;
};

}  // namespace rovnice::testing
