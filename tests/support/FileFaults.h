#pragma once

#include "DatabaseFile.h"

#include <QString>

#include <utility>

// Makes chosen steps of the file layer fail while alive: `fault` gets each step with its path and
// returns the error number to fail it with, or 0 to let it happen.
class FileFaults {
public:
    using Step = platform::DatabaseFile::Step;

    explicit FileFaults(platform::DatabaseFile::FaultForTesting fault)
    {
        platform::DatabaseFile::setFaultForTesting(std::move(fault));
    }
    ~FileFaults() { platform::DatabaseFile::setFaultForTesting({}); }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
};
