/*
 * Each builder fills the columns its table needs with fixed values and passes them to Insere, the
 * one place that writes to the database. Those that take extra columns merge them through Sobrepoe
 * first, so a test states only what matters to it. No builder creates the rows its codes point to:
 * districts, cities, postal addresses and types are up to the caller. The same builders serve
 * origin and destination, chosen by the connection given.
 */
#pragma once
// Small builders of people rows for the client merge tests: a row is a list of column values,
// written with parameters and committed at once.

#include "db/conexao.h"
#include "db/valor.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace unificacao::teste {

using Colunas = std::vector<std::pair<QString, db::Valor>>;

// Builds one parameterised insert: columns A and B give "INSERT INTO T (A, B) VALUES (?, ?)" with
// two bound values. Table and column names go into the text as they are, and at least one column
// is needed for valid SQL.
inline void Insere(db::Conexao& conexao, const QString& tabela, const Colunas& colunas) {
    QStringList nomes, marcas;
    std::vector<db::Valor> valores;
    // Names, marks and values grow together, which keeps each value bound to its own column.
    for (const auto& [nome, valor] : colunas) {
        nomes << nome;
        marcas << QStringLiteral("?");
        valores.push_back(valor);
    }
    conexao.executa(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                    valores);
    // Commits while keeping the transaction context, so builders can be called one after another
    // on the same connection.
    conexao.commit_retaining();
}

// `base` with the columns of `sobre` put over it (same name replaced, new name added).
inline Colunas Sobrepoe(Colunas base, const Colunas& sobre) {
    // The base is a copy and keeps its column order, with new names going to the end: {A=1, B=2}
    // under {B=5, C=6} gives {A=1, B=5, C=6}. Names must match exactly, case included. Giving a
    // null value replaces the default with null; it does not remove the column.
    for (const auto& [nome, valor] : sobre) {
        bool achou = false;
        for (auto& [n, v] : base)
            if (n == nome) {
                v = valor;
                achou = true;
            }
        if (!achou) base.emplace_back(nome, valor);
    }
    return base;
}

// Without a time it gives midnight. Date columns are filled that way, and time columns with the
// day 1899-12-30 plus the time of day.
inline QDateTime Data(int ano, int mes, int dia, int h = 0, int m = 0, int s = 0) {
    return db::Data_Hora(QDate(ano, mes, dia), QTime(h, m, s));
}

// A client with every column the destination requires (category 1, type 1), then `outras`.
inline void Insere_Cliente(db::Conexao& conexao, int codigo, const QString& nome, const Colunas& outras = {}) {
    // Since `outras` wins over these defaults, a test can also set a required column to null or to
    // another value.
    Insere(conexao, QStringLiteral("SCA_CLIENTE"),
           Sobrepoe({{"CLI_CODIGO", codigo},
                     {"CLI_NOME", nome},
                     {"CLI_CODIGO_CATEGORIA", 1},
                     {"CLI_CODIGO_TIPO", 1},
                     {"CLI_CODIGO_USUARIO_INC", 0},
                     {"CLI_GRAU_INSTRUCAO", 1},
                     {"CLI_DT_INCLUSAO", Data(2020, 3, 4)},
                     {"CLI_HR_INCLUSAO", Data(1899, 12, 30, 10, 20, 30)}},
                    outras));
}

// Contacts refer to a type by `chave`, while `codigo` is the short text that can agree between
// databases whose keys differ.
inline void Insere_Tipo_Contato(db::Conexao& conexao, int chave, const QString& codigo, const QString& descricao) {
    Insere(conexao, QStringLiteral("SCA_TIPOCONTATO"),
           {{"TCO_PK_TIPOCONTATO", chave}, {"TCO_CODIGO", codigo}, {"TCO_DESCRICAO", descricao}});
}

inline void Insere_Bairro(db::Conexao& conexao, int chave, const QString& nome) {
    Insere(conexao, QStringLiteral("SCA_BAIRRO"),
           {{"BAI_PK_BAIRRO", chave}, {"BAI_NOME", nome}, {"BAI_CODIGO_TIPO_BAIRRO", 1},
            {"BAI_CODIGO_USUARIO_INC", 0}, {"BAI_DT_INCLUSAO", Data(2020, 1, 1)},
            {"BAI_HR_INCLUSAO", Data(1899, 12, 30)}});
}

inline void Insere_Cidade(db::Conexao& conexao, int chave, const QString& nome) {
    Insere(conexao, QStringLiteral("SCA_CIDADE"),
           {{"CID_PK_CIDADE", chave}, {"CID_NOME", nome}, {"CID_CODIGO_USUARIO_INC", 0},
            {"CID_DT_INCLUSAO", Data(2020, 1, 1)}, {"CID_HR_INCLUSAO", Data(1899, 12, 30)}});
}

// The code also serves as the description.
inline void Insere_Uf(db::Conexao& conexao, const QString& codigo) {
    Insere(conexao, QStringLiteral("SCA_UNIDADEFEDERATIVA"),
           {{"UFE_CODIGO", codigo}, {"UFE_DESCRICAO", codigo}, {"UFE_CODIGO_USUARIO_INC", 0},
            {"UFE_DT_INCLUSAO", Data(2020, 1, 1)}, {"UFE_HR_INCLUSAO", Data(1899, 12, 30)}});
}

// District and city are given by key and are not checked here: the address tests pass district 99,
// which has no row, to get a broken reference.
inline void Insere_Endereco_Correio(db::Conexao& conexao, int chave, const QString& rua, int bairro, int cidade,
                                    const QString& uf, const QString& cep) {
    Insere(conexao, QStringLiteral("SCA_ENDERECOCORREIO"),
           {{"ECO_PK_ENDERECOCORREIO", chave}, {"ECO_ENDERECO", rua}, {"ECO_CODIGO_BAIRRO", bairro},
            {"ECO_CODIGO_CIDADE", cidade}, {"ECO_CODIGO_UF", uf}, {"ECO_CODIGO_TIPO_ENDERECO", 1},
            {"ECO_CEP", cep}, {"ECO_DT_INCLUSAO", Data(2020, 1, 1)}, {"ECO_HR_INCLUSAO", Data(1899, 12, 30)}});
}

// The number is a db::Valor and not a string so that a test can write null, which is a different
// case from blank text.
inline void Insere_Endereco_Cliente(db::Conexao& conexao, int chave, int cliente, int correio, const QString& tipo,
                                    const db::Valor& numero, const Colunas& outras = {}) {
    Insere(conexao, QStringLiteral("SCA_ENDERECOCLIENTE"),
           Sobrepoe({{"ECL_PK_ENDERECOCLIENTE", chave}, {"ECL_CODIGO_CLIENTE", cliente},
                     {"ECL_CODIGO_END_CORREIO", correio}, {"ECL_CODIGO_TIPO", tipo}, {"ECL_NUMERO", numero},
                     {"ECL_CODIGO_USUARIO_INC", 0}, {"ECL_DT_INCLUSAO", Data(2020, 1, 1)},
                     {"ECL_HR_INCLUSAO", Data(1899, 12, 30)}},
                    outras));
}

// The type is the key of the contact type row in this same database, not its code.
inline void Insere_Contato_Cliente(db::Conexao& conexao, int chave, int cliente, int tipo, const QString& nome) {
    Insere(conexao, QStringLiteral("SCA_CONTATOCLIENTE"),
           {{"CCI_PK_CONTATOCLIENTE", chave}, {"CCI_CODIGO_CLIENTE", cliente}, {"CCI_CODIGO_TIPO_CONTATO", tipo},
            {"CCI_NOME", nome}, {"CCI_CODIGO_USUARIO_INC", 0}, {"CCI_DT_INCLUSAO", Data(2020, 1, 1)},
            {"CCI_HR_INCLUSAO", Data(1899, 12, 30)}});
}

// A supplier with every column the destination requires (type 1), then `outras`.
inline void Insere_Fornecedor(db::Conexao& conexao, int codigo, const QString& nome, const Colunas& outras = {}) {
    // The inclusion user is 7 so that the 0 written by the import can be told from a copied value.
    // The date and time here are the ones the supplier column test expects back, so changing them
    // means changing that text too.
    Insere(conexao, QStringLiteral("SCA_FORNECEDOR"),
           Sobrepoe({{"FOR_CODIGO", codigo},
                     {"FOR_NOME", nome},
                     {"FOR_CODIGO_TIPO", 1},
                     {"FOR_CODIGO_USUARIO_INC", 7},
                     {"FOR_DT_INCLUSAO", Data(2019, 5, 6)},
                     {"FOR_HR_INCLUSAO", Data(1899, 12, 30, 8, 9, 10)},
                     {"FOR_DT_NASCIMENTO_FUNDACAO", Data(1990, 1, 2)}},
                    outras));
}

// Takes no extra columns, unlike the client version; a row needing others must go through Insere
// directly.
inline void Insere_Endereco_Fornecedor(db::Conexao& conexao, int chave, int fornecedor, int correio,
                                       const QString& tipo, const db::Valor& numero) {
    Insere(conexao, QStringLiteral("SCA_ENDERECOFORNECEDOR"),
           {{"EFO_PK_ENDERECOFORNECEDOR", chave}, {"EFO_CODIGO_FORNECEDOR", fornecedor},
            {"EFO_CODIGO_END_CORREIO", correio}, {"EFO_CODIGO_TIPO", tipo}, {"EFO_NUMERO", numero},
            {"EFO_CODIGO_USUARIO_INC", 0}, {"EFO_DT_INCLUSAO", Data(2020, 1, 1)},
            {"EFO_HR_INCLUSAO", Data(1899, 12, 30)}});
}

inline void Insere_Contato_Fornecedor(db::Conexao& conexao, int chave, int fornecedor, int tipo,
                                      const QString& nome) {
    // The inclusion user and dates are fixed; only key, owner, type and name vary between the
    // tests' contacts.
    Insere(conexao, QStringLiteral("SCA_CONTATOFORNECEDOR"),
           {{"CFO_PK_CONTATOFORNECEDOR", chave}, {"CFO_CODIGO_FORNECEDOR", fornecedor},
            {"CFO_CODIGO_TIPO_CONTATO", tipo}, {"CFO_NOME", nome}, {"CFO_CODIGO_USUARIO_INC", 0},
            {"CFO_DT_INCLUSAO", Data(2020, 1, 1)}, {"CFO_HR_INCLUSAO", Data(1899, 12, 30)}});
}

inline void Insere_Regiao(db::Conexao& conexao, int chave, const QString& descricao) {
    Insere(conexao, QStringLiteral("SCA_REGIAO"),
           {{"REG_PK_REGIAO", chave}, {"REG_DESCRICAO", descricao}, {"REG_CODIGO_USUARIO_INC", 0},
            {"REG_DT_INCLUSAO", Data(2020, 1, 1)}, {"REG_HR_INCLUSAO", Data(1899, 12, 30)}});
}

// Name and nickname get the same text, so this row suits tests that need an employee to exist but
// not to tell the two apart.
inline void Insere_Funcionario(db::Conexao& conexao, int codigo, const QString& apelido) {
    Insere(conexao, QStringLiteral("SCA_FUNCIONARIO"),
           {{"FUN_CODIGO", codigo}, {"FUN_NOME", apelido}, {"FUN_APELIDO", apelido}, {"FUN_SENHA", "X"},
            {"FUN_VENDEDOR", "S"}, {"FUN_OPERADOR_ECF", "N"}});
}

}  // namespace unificacao::teste
