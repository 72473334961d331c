#pragma once
// The log of every run: one UTF-8 line per entry, each with its local time and UTC offset,
// appended to a file and flushed line by line, so the file tells what happened also when the
// run ends by an error or the program is closed in the middle of it. Never holds a password.

#include "base/contexto.h"
#include "base/operador.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <vector>

namespace unificacao {

enum class Desfecho_Execucao { Concluida, Erro, Interrompida };

// A code or option of the run as the window captions it, with its value as text ("sim", "não",
// "(vazio)").
struct Parametro_Execucao {
    QString nome;
    QString valor;
};
// The three codes, then every option in the order of the window's option box.
std::vector<Parametro_Execucao> Codigos_Execucao(const Opcoes_Unificacao& opcoes);
std::vector<Parametro_Execucao> Opcoes_Execucao(const Opcoes_Unificacao& opcoes);

// The five counters of imported records with the window's captions, in its order.
struct Contador_Execucao {
    QString nome;
    std::int32_t valor = 0;
};
std::vector<Contador_Execucao> Contadores_Execucao(const Contexto_Unificacao& contexto);

// Now, in local time with the machine's present UTC offset fixed to it: shown with that offset, the
// same moment reads the same whatever zone the reader's machine is in.
QDateTime Agora_Local();

class Registro_Execucao {
public:
    Registro_Execucao() = default;
    Registro_Execucao(const Registro_Execucao&) = delete;
    Registro_Execucao& operator=(const Registro_Execucao&) = delete;

    // Opens `caminho` for appending, creating it when missing; an Erro names the file.
    void abre(const QString& caminho);
    void fecha();
    bool aberto() const { return arquivo_.isOpen(); }
    QString caminho() const { return arquivo_.fileName(); }

    // The start of a run: the two database paths, the three codes and every option as the
    // operator holds them when the run starts.
    void Inicio(Operador& operador, bool simulacao = false);  // a dry run says so in the first line
    // An entry of the run's log pane; one line per line of the entry.
    void Linha_Log(const QString& entrada);
    // The end of a run: the five counters, the outcome with the error's message.
    void Fim(const Contexto_Unificacao& contexto, Desfecho_Execucao desfecho, const QString& mensagem);

    // A line that cannot be written raises Encerra_Execucao naming the file (the run must not go on
    // without its log), once; nothing more is written afterwards.
    // The first line that could not be written, empty while every line was.
    const QString& falha() const { return falha_; }

private:
    void escreve(const QString& texto);

    QFile arquivo_;
    QString falha_;
};

}  // namespace unificacao
