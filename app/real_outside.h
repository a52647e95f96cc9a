#pragma once

#include "outside.h"

class RealOutside final : public Outside {
public:
    std::string assistantFolder() const override;
    void startProgram(const std::string& path) override;
    void openWebAddress(const std::string& address) override;
    void reportFailure(const Failure& failure) override;
    void end() override;
};
