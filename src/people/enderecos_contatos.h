#pragma once
// Addresses and contacts of a new client or supplier, copied from the origin record, and the
// company link of a new client. Clients and suppliers share the routines; what differs between
// them (tables, columns, generators, messages, the 500-row rule) is a description below.

#include "base/base_unificacao.h"

namespace unificacao {

// Where the addresses of one kind of owner are read and written.
struct Familia_Endereco {
    db::ConjuntoInclusao Base_Unificacao::*conjunto;  // CDS_ENDERECOCLIENTE / CDS_ENDERECOFORNECEDOR
    const char* consulta_origem;  // the owner's origin addresses joined to postal address, district and city
    const char* coluna_chave;     // ECL_PK_ENDERECOCLIENTE
    const char* coluna_dono;      // ECL_CODIGO_CLIENTE
    const char* coluna_correio;   // ECL_CODIGO_END_CORREIO
    const char* coluna_tipo;      // ECL_CODIGO_TIPO
    const char* coluna_numero;    // ECL_NUMERO
    const char* coluna_usuario;   // ECL_CODIGO_USUARIO_INC
    const char* coluna_data;      // ECL_DT_INCLUSAO
    const char* coluna_hora;      // ECL_HR_INCLUSAO
    const char* gerador;          // GEN_ECL_PK_ENDERECOCLIENTE
    const char* falha;            // "Falha ao Registrar Endereço do Cliente "
};

// Where the contacts of one kind of owner are read and written.
struct Familia_Contato {
    db::ConjuntoInclusao Base_Unificacao::*conjunto;  // CDS_CONTATOCLIENTE / CDS_CONTATOFORNECEDOR
    const char* consulta_origem;  // TCO_CODIGO and the name of the owner's origin contacts
    const char* coluna_nome_origem;  // CCI_NOME
    const char* coluna_chave;     // CCI_PK_CONTATOCLIENTE
    const char* coluna_dono;      // CCI_CODIGO_CLIENTE
    const char* coluna_tipo;      // CCI_CODIGO_TIPO_CONTATO
    const char* coluna_nome;      // CCI_NOME
    const char* coluna_usuario;   // CCI_CODIGO_USUARIO_INC
    const char* coluna_data;      // CCI_DT_INCLUSAO
    const char* coluna_hora;      // CCI_HR_INCLUSAO
    const char* gerador;          // GEN_CCI_PK_CONTATOCLIENTE
    const char* dono;             // "Cliente", for the log line of a contact type the destination lacks
    const char* aviso;            // message box shown before a failure ends the run; nullptr for none
    const char* falha;            // "Falha ao Registrar Contato do Cliente "
    bool reinicia_acima_de_500;   // the 500-row rule after each contact written
};

extern const Familia_Endereco kEnderecosCliente;
extern const Familia_Endereco kEnderecosFornecedor;
extern const Familia_Contato kContatosCliente;
extern const Familia_Contato kContatosFornecedor;

// Every origin address of the owner `codigo_origem`, registered as a postal address and
// written for the new owner `codigo_destino`.
void Copia_Enderecos(Base_Unificacao& base, const Familia_Endereco& familia, std::int32_t codigo_origem,
                     std::int32_t codigo_destino);
// Every origin contact of the owner `codigo_origem`, written for `codigo_destino`.
void Copia_Contatos(Base_Unificacao& base, const Familia_Contato& familia, std::int32_t codigo_origem,
                    std::int32_t codigo_destino);

// One address: a blank house number becomes "S/N"; written, applied and committed.
void Inclui_Endereco(Base_Unificacao& base, const Familia_Endereco& familia, std::int32_t dono, const QString& tipo,
                     std::int32_t chave_correio, const QString& numero);
// One contact: a blank name is not carried; a contact type code the destination lacks skips the
// contact with a log line; a contact already written for the owner with the same type and name
// (letter case aside) is not written twice.
void Inclui_Contato(Base_Unificacao& base, const Familia_Contato& familia, std::int32_t dono,
                    const QString& codigo_tipo, const QString& nome);

inline void Inclui_Endereco_Cliente(Base_Unificacao& base, std::int32_t cliente, const QString& tipo,
                                    std::int32_t chave_correio, const QString& numero) {
    Inclui_Endereco(base, kEnderecosCliente, cliente, tipo, chave_correio, numero);
}
inline void Inclui_Endereco_Fornecedor(Base_Unificacao& base, std::int32_t fornecedor, const QString& tipo,
                                       std::int32_t chave_correio, const QString& numero) {
    Inclui_Endereco(base, kEnderecosFornecedor, fornecedor, tipo, chave_correio, numero);
}
inline void Inclui_Contato_Cliente(Base_Unificacao& base, std::int32_t cliente, const QString& codigo_tipo,
                                   const QString& nome) {
    Inclui_Contato(base, kContatosCliente, cliente, codigo_tipo, nome);
}
inline void Inclui_Contato_Fornecedor(Base_Unificacao& base, std::int32_t fornecedor, const QString& codigo_tipo,
                                      const QString& nome) {
    Inclui_Contato(base, kContatosFornecedor, fornecedor, codigo_tipo, nome);
}

// Links the client to the destination company unless the destination already links its code to
// one; the link is committed by the client's own commit.
void Inclui_Cliente_Empresa_Master(Base_Unificacao& base, std::int32_t cliente, std::int32_t empresa,
                                   const db::Valor& data_inclusao, const db::Valor& hora_inclusao);

}  // namespace unificacao
