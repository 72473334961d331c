#pragma once
// The demonstration's sample origin and destination, created in a temporary folder for a test
// that runs the whole merge over them.

#include "bancos_teste.h"
#include "conteudo_banco.h"

#include "cli/amostra.h"

#include <QTemporaryDir>

namespace unificacao::teste {

struct Amostra_Teste {
    QTemporaryDir pasta;
    const QString origem = pasta.filePath("origem.fdb");
    const QString destino = pasta.filePath("destino.fdb");

    Amostra_Teste() {
        const QString sementes = QStringLiteral(UNIFICACAO_AMOSTRA_DIR);
        cli::Cria_Amostra(origem, sementes + "/origem.sql", Pasta_Esquema());
        cli::Cria_Amostra(destino, sementes + "/destino.sql", Pasta_Esquema());
    }

    static Conteudo Conteudo_De(const QString& caminho) {
        db::Conexao c("C");
        c.define_caminho(caminho);
        c.abre();
        Conteudo dados = Conteudo_Banco(c);
        c.fecha();
        return dados;
    }

    // The sample's origin establishment merged as establishment 2 of the destination.
    void Opcoes(Operador_Gravador& op) const {
        op.opcoes.caminho_origem = origem;
        op.opcoes.caminho_destino = destino;
        op.opcoes.estab_destino = "2";
        op.arquivo_duplicados = pasta.filePath("Duplicados.txt");
    }
};

}  // namespace unificacao::teste
