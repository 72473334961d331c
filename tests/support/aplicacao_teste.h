#pragma once
// QProcess and the event loop want an application object: a test program that runs children
// registers this environment once (`Registra_Aplicacao_Teste()` at namespace scope).

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace unificacao::teste {

class Aplicacao_Teste : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QCoreApplication::instance()) aplicacao_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { aplicacao_.reset(); }

private:
    int argc_ = 1;
    char nome_[8] = "testes";
    char* argv_[2] = {nome_, nullptr};
    std::unique_ptr<QCoreApplication> aplicacao_;
};

inline const ::testing::Environment* Registra_Aplicacao_Teste() {
    return ::testing::AddGlobalTestEnvironment(new Aplicacao_Teste);
}

}  // namespace unificacao::teste
