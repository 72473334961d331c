#pragma once
// Fixed column lists of the product merge: one per destination table written through a
// staging set or searched as a lookup table. Names, types and sizes match schema/20_produtos.sql;
// obrigatoria marks the columns checked when a row is posted.

#include "db/colunas.h"

namespace unificacao::tabelas {

extern const db::TabelaFixa SCA_ITEM;                    // CDS_ITEM
extern const db::TabelaFixa SCA_ITEMEMPRESA;             // CDS_ITEMEMPRESA
extern const db::TabelaFixa SCA_ITEMLOCALEMPRESA;        // CDS_ITEMLOCAL
extern const db::TabelaFixa SCA_CODIGOBARRAS;            // CDS_CODIGOBARRA
extern const db::TabelaFixa SCA_TABELAPRECOITEMEMPRESA;  // CDS_PRECOVENDA
extern const db::TabelaFixa SCA_HISTORICOCUSTOLIQUIDO;   // CDS_PRECOCUSTO
extern const db::TabelaFixa SCA_TRIBUTACAOFEDERAL;       // CDS_TRIBUTACAOFEDERAL
extern const db::TabelaFixa SCA_ITEMTRIBITEMEMPRESA;     // CDS_TRIBUTACAOESTADUAL
extern const db::TabelaFixa SCA_SALDOITEMEMPRESA;        // CDS_SALDO
extern const db::TabelaFixa SCA_ITEMFORNECEDOR;          // CDS_ITEMFORNECEDOR
extern const db::TabelaFixa SCA_GRUPOPRODUTOS;           // TBL_GRUPO
extern const db::TabelaFixa SCA_SUBGRUPO;                // TBL_SUBGRUPO
extern const db::TabelaFixa SCA_MARCA;                   // TBL_MARCA
extern const db::TabelaFixa SCA_CLFISCAL;                // TBL_CLFISCAL
extern const db::TabelaFixa SCA_GRADEPRECO;              // TBL_GRADEPRECO
extern const db::TabelaFixa SCA_UNIDADE;                 // TBL_UNIDADE
extern const db::TabelaFixa SCA_CENTROCUSTO;             // TBL_CENTROCUSTO
extern const db::TabelaFixa SCA_CONVENIOITEM;            // TBL_CONVENIO
extern const db::TabelaFixa SCA_LOCALARMAZENAMENTO;      // TBL_LOCAL
extern const db::TabelaFixa SCA_TIPOPRECO;               // TBL_TIPOPRECO
extern const db::TabelaFixa SCA_NATUREZAOPERACAO;        // TBL_OPERACAO
extern const db::TabelaFixa SCA_OBSERVACAO;              // TBL_OBSERVACAO
extern const db::TabelaFixa SCA_CFOPANALITICO;           // TBL_CFOP
extern const db::TabelaFixa SCA_SITUACAOTRIBUTARIA;      // TBL_SITUACAOTRIBUTARIA
extern const db::TabelaFixa SCA_ALIQUOTAICMS;            // TBL_ALIQUOTAICMS

}  // namespace unificacao::tabelas
