/*
 * Keeps one transaction open on the test's connection while a watcher thread polls the monitoring
 * tables through a second one. Once the statement shows up or the time runs out, the thread runs
 * the action, and joining it hands the outcome back to the test.
 */
#include "outro_usuario.h"

#include <chrono>

namespace unificacao::teste {

Outro_Usuario::Outro_Usuario(const QString& caminho, int espera)
    : caminho_(caminho), conexao_(QStringLiteral("OUTRO_USUARIO")) {
    conexao_.define_caminho(caminho);
    conexao_.define_espera_bloqueio(espera);
    conexao_.abre();
}

Outro_Usuario::~Outro_Usuario() {
    // Joined first because the action may still be using this connection, and destroying a
    // joinable thread ends the program.
    viu_esperando();
    if (conexao_.aberta()) {
        try {
            conexao_.rollback();
            conexao_.fecha();
        } catch (const std::exception&) {
        }
    }
}

void Outro_Usuario::quando_esperarem(const QString& trecho, std::function<void()> acao) {
    viu_esperando();
    viu_ = false;
    vigia_ = std::thread([this, trecho, acao = std::move(acao)] {
        db::Conexao monitor(QStringLiteral("MONITOR"));
        monitor.define_caminho(caminho_);
        monitor.abre();
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limite) {
            qint64 esperando = 0;
            // The monitor's own query is running too, so its attachment is left out of the count.
            monitor.executa(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                           "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING ?"),
                            {trecho}, [&](std::vector<db::Valor>& linha) { esperando = linha[0].inteiro64(); });
            monitor.commit();  // the next look takes a new snapshot of the monitoring tables
            if (esperando > 0) {
                viu_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        monitor.fecha();
        // Also reached on timeout, with viu_ still false. An exception leaving the thread would
        // terminate the program.
        try {
            acao();
        } catch (const std::exception& e) {
            falha_ = e.what();
        }
    });
}

bool Outro_Usuario::viu_esperando() {
    // The join also makes falha_, a plain string, readable afterwards.
    if (vigia_.joinable()) vigia_.join();
    return viu_;
}

}  // namespace unificacao::teste
