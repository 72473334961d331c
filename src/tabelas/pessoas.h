#pragma once
// Fixed column lists of the people tables: employees, clients, suppliers, their addresses and
// contacts, the classification lookups and the postal address registry. The client company link
// (SCA_CLIENTEEMPRESAMASTER) is written through the destination cursor and has no list.

#include "db/colunas.h"

namespace unificacao::tabelas {

// Lookup tables of the employee merge and of the classification lookups.
extern const db::TabelaFixa SCA_FUNCIONARIO;        // TBL_FUNCIONARIO
extern const db::TabelaFixa SCA_CATEGORIACLIENTE;   // TBL_CATEGORIA
extern const db::TabelaFixa SCA_TIPO;               // TBL_TIPO, client (CLI) and supplier (FOR) types
extern const db::TabelaFixa SCA_TIPOTRIBUTARIO;     // TBL_TIPOTRIBUTARIO
extern const db::TabelaFixa SCA_REGIAO;             // TBL_REGIAO

// Lookup tables of the postal address registry.
extern const db::TabelaFixa SCA_UNIDADEFEDERATIVA;  // TBL_UF
extern const db::TabelaFixa SCA_CIDADE;             // TBL_CIDADE
extern const db::TabelaFixa SCA_BAIRRO;             // TBL_BAIRRO
extern const db::TabelaFixa SCA_ENDERECOCORREIO;    // TBL_ENDERECOCORREIO

// Contact types, only read: contacts travel between databases by TCO_CODIGO.
extern const db::TabelaFixa SCA_TIPOCONTATO;        // TBL_TIPOCONTATO

// Staging sets of the client and supplier merges.
extern const db::TabelaFixa SCA_CLIENTE;             // CDS_CLIENTE
extern const db::TabelaFixa SCA_ENDERECOCLIENTE;     // CDS_ENDERECOCLIENTE
extern const db::TabelaFixa SCA_CONTATOCLIENTE;      // CDS_CONTATOCLIENTE
extern const db::TabelaFixa SCA_FORNECEDOR;          // CDS_FORNECEDOR
extern const db::TabelaFixa SCA_ENDERECOFORNECEDOR;  // CDS_ENDERECOFORNECEDOR
extern const db::TabelaFixa SCA_CONTATOFORNECEDOR;   // CDS_CONTATOFORNECEDOR

}  // namespace unificacao::tabelas
