#pragma once

#include "forms/outside.h"

class RealOutside final : public Outside {
public:
    std::string assistantFolder() const override;
    void startProgram(const std::string& path, const std::string& workingFolder) override;
    void openWebAddress(const std::string& address) override;
    void reportFailure(const Failure& failure) override;
    void tell(const std::string& text) override;
    bool ask(const std::string& question) override;
    void end() override;
};
