#pragma once
// Fresh origin and destination databases in a temporary folder, built from schema/ with the
// embedded engine; removed when the test ends.

#include "db/conexao.h"
#include "db/conjuntos.h"
#include "operador_gravador.h"
#include "base/base_unificacao.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace unificacao::teste {

class BancosTeste : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a new database loaded with the schema.
    QString cria_banco(const QString& nome);
    // Runs statements (";"-separated) on the database and commits.
    static void executa(db::Conexao& conexao, const QString& script);
    // First column of the first row of `sql`, as text ("" when there is no row).
    static QString texto(db::Conexao& conexao, const QString& sql);
    static qint64 numero(db::Conexao& conexao, const QString& sql);

    std::unique_ptr<QTemporaryDir> pasta_;
    QString caminho_origem_, caminho_destino_;
    std::unique_ptr<db::Conexao> origem_, destino_;
};

// For phase tests: the run's own state connected to the two test databases, with a recording
// operator and the codes of establishment 1 in company 1.
class FaseTeste : public BancosTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    // First column of `sql` on the destination, after committing what the phase wrote.
    QString destino(const QString& sql) {
        base_.DB_DESTINO.commit_retaining();
        return texto(*destino_, sql);
    }

    Base_Unificacao base_;
    Operador_Gravador operador_;
};

// Stages a client row with every column the destination requires filled (not posted).
void Poe_Cliente(db::ConjuntoInclusao& cds, int codigo, const QString& nome);

// The message of the error `f` raises; "(nenhum erro)" when it raises none.
QString Erro_De(const std::function<void()>& f);

QString Pasta_Esquema();

}  // namespace unificacao::teste
