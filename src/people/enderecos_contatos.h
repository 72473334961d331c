#pragma once
// Addresses and contacts of a new client or supplier, copied from the origin record, and the
// company link of a new client. Clients and suppliers share the routines; what differs between
// them (tables, columns, generators, messages, the 500-row rule) is a description below.

#include "base/base_unificacao.h"
#include "base/carimbo.h"
#include "db/chaves.h"
#include "db/leitor.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace unificacao {

// Where the addresses of one kind of owner are read and written.
struct Familia_Endereco {
    db::ConjuntoInclusao Base_Unificacao::*conjunto;  // CDS_ENDERECOCLIENTE / CDS_ENDERECOFORNECEDOR
    const char* consulta_origem;  // the owner's origin addresses joined to postal address, district and city
    // The same for every owner the phase reads, in the phase's order (see Filhos_Caminhados).
    const char* consulta_caminhada;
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
    const char* consulta_caminhada;  // the same for every owner, as Familia_Endereco's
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

// Origin child rows of one owner, as its family's query reads them.
using Linhas_Origem = std::vector<std::vector<db::Valor>>;

// Where the columns the copies read are in the rows of a family's query.
struct Colunas_Endereco {
    int tipo, numero, rua, bairro, cidade, uf, cep;
};
struct Colunas_Contato {
    int tipo, nome;
};

// One address: a blank house number becomes "S/N"; written, applied and committed. Its key comes
// from `chaves`, or from the generator when it is null.
void Inclui_Endereco(Base_Unificacao& base, const Familia_Endereco& familia, std::int32_t dono, const QString& tipo,
                     std::int32_t chave_correio, const QString& numero, const Carimbo_Inclusao& carimbo,
                     db::Fonte_Chaves* chaves = nullptr);
// One contact: a blank name is not carried; a contact type code the destination lacks skips the
// contact with a log line; a contact already written for the owner with the same type and name
// (letter case aside) is not written twice.
void Inclui_Contato(Base_Unificacao& base, const Familia_Contato& familia, std::int32_t dono,
                    const QString& codigo_tipo, const QString& nome, const Carimbo_Inclusao& carimbo,
                    db::Fonte_Chaves* chaves = nullptr);

inline void Inclui_Endereco_Cliente(Base_Unificacao& base, std::int32_t cliente, const QString& tipo,
                                    std::int32_t chave_correio, const QString& numero) {
    Inclui_Endereco(base, kEnderecosCliente, cliente, tipo, chave_correio, numero, Carimbo_Agora());
}
inline void Inclui_Endereco_Fornecedor(Base_Unificacao& base, std::int32_t fornecedor, const QString& tipo,
                                       std::int32_t chave_correio, const QString& numero) {
    Inclui_Endereco(base, kEnderecosFornecedor, fornecedor, tipo, chave_correio, numero, Carimbo_Agora());
}
inline void Inclui_Contato_Cliente(Base_Unificacao& base, std::int32_t cliente, const QString& codigo_tipo,
                                   const QString& nome) {
    Inclui_Contato(base, kContatosCliente, cliente, codigo_tipo, nome, Carimbo_Agora());
}
inline void Inclui_Contato_Fornecedor(Base_Unificacao& base, std::int32_t fornecedor, const QString& codigo_tipo,
                                      const QString& nome) {
    Inclui_Contato(base, kContatosFornecedor, fornecedor, codigo_tipo, nome, Carimbo_Agora());
}

// Links the client to the destination company unless the destination already links its code to
// one; the link is committed by the client's own commit.
void Inclui_Cliente_Empresa_Master(Base_Unificacao& base, std::int32_t cliente, std::int32_t empresa,
                                   const db::Valor& data_inclusao, const db::Valor& hora_inclusao);

// The company links of a phase's new clients. Their codes follow one another, so the links the
// destination already has are read for a run of codes at a time into CDS_DESTINO1 (one query for
// the next kCodigosPorBloco codes instead of one per client), where the new links join them.
// CDS_DESTINO1 belongs to it for the phase; a record undone closes it, and it reads again.
class Vinculos_Empresa {
public:
    static constexpr std::int32_t kCodigosPorBloco = 500;
    explicit Vinculos_Empresa(std::int32_t codigos_por_bloco = kCodigosPorBloco) : por_bloco_(codigos_por_bloco) {}
    // Whether the destination links the code to a company already.
    bool existe(Base_Unificacao& base, std::int32_t cliente);
    // As Inclui_Cliente_Empresa_Master; the key from `chaves`, or from the generator when null.
    void inclui(Base_Unificacao& base, std::int32_t cliente, std::int32_t empresa, const db::Valor& data_inclusao,
                const db::Valor& hora_inclusao, db::Fonte_Chaves* chaves = nullptr);

private:
    std::int32_t por_bloco_;
    std::int64_t inicio_ = 0, fim_ = -1;  // codes read into CDS_DESTINO1
};
extern const QString kGeradorVinculoEmpresa;

// The origin child rows (addresses or contacts) of a phase's owners, read by one query walked
// beside the phase's loop instead of one query per owner. The query reads every owner of the loop
// in the loop's order, each as the run of its child rows (an owner without children as one row
// whose child key, FILHO, is empty), so an owner's rows are usually the next ones read. Rows read
// past an owner wait in memory for their turn. An owner the query never gives is not found
// (nullopt), and is read on its own. The query must order by the owner's key after any text
// (namesakes' rows come interleaved otherwise): a row of an owner already handed over or passed
// over is a fault of the program, raised as an internal error rather than a row lost in silence.
class Filhos_Caminhados {
public:
    Filhos_Caminhados(QString nome, db::Conexao& conexao, const char* consulta);
    // The rows of `dono`; the query opens at the first owner asked for. The owner handed last can
    // be asked again (its record runs again when the database refused it in a block).
    std::optional<Linhas_Origem> de(std::int32_t dono);
    // Where a column is in the rows (the query open); -1 when absent.
    int indice_coluna(const QString& nome) const { return leitor_.indice_coluna(nome); }
    // An owner the loop passes over (a record already in the destination): its rows are dropped
    // when read, rather than kept waiting for a turn that never comes.
    void descarta(std::int32_t dono);

private:
    bool le_grupo(std::int32_t& dono, Linhas_Origem& linhas);
    QString fora_de_grupo(std::int32_t dono) const;  // the internal error's detail

    db::Leitor leitor_;
    QString consulta_;
    bool aberta_ = false;
    int coluna_dono_ = 0, coluna_filho_ = 0;
    bool pendente_ = false;  // the leitor's current row starts the next owner's run
    std::unordered_map<std::int32_t, Linhas_Origem> esperando_;
    std::unordered_set<std::int32_t> descartados_;  // not read yet
    std::unordered_set<std::int32_t> passados_;     // handed over or passed over: no row of theirs may follow
    std::optional<std::int32_t> ultimo_dono_;       // the owner handed last, and its rows
    Linhas_Origem ultimas_;
};

// The addresses and contacts of a phase's owners, each family walked beside the phase's loop.
class Filhos_Da_Origem {
public:
    Filhos_Da_Origem(Base_Unificacao& base, const Familia_Endereco& enderecos, const Familia_Contato& contatos);
    // Copies the addresses, then the contacts, of origin owner `codigo_origem` to `codigo_destino`,
    // as Copia_Enderecos and Copia_Contatos would, the rows and the postal addresses taking their
    // keys from `chaves`.
    void copia(Base_Unificacao& base, std::int32_t codigo_origem, std::int32_t codigo_destino,
               const Carimbo_Inclusao& carimbo, db::Fonte_Chaves& chaves);
    // An origin owner the loop passes over.
    void pula(std::int32_t codigo_origem);

private:
    const Familia_Endereco& familia_enderecos_;
    const Familia_Contato& familia_contatos_;
    Filhos_Caminhados enderecos_, contatos_;
};

}  // namespace unificacao
