#pragma once
// What both benchmark programs share: clocks, peak memory and their command line.

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <sys/resource.h>

namespace unificacao::bench {

inline double Memoria_Pico_MB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;  // the kernel's VmHWM, in kB
}

inline double Cpu_Segundos() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    auto s = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(uso.ru_utime) + s(uso.ru_stime);
}

// How the run commits, for the first line of the figures.
inline QString Politica(int confirmar_a_cada, const char* registros) {
    return confirmar_a_cada > 0 ? QStringLiteral("confirmando a cada %1 %2(s)").arg(confirmar_a_cada).arg(registros)
                                : QStringLiteral("confirmando a cada segundo (padrão)");
}

inline double Segundos(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

struct Argumentos {
    int n = 20000;
    int confirmar_a_cada = 0;  // 0: the merge's default, a commit about every second
    bool dobro = false;
    bool com_piso = true;
    QString pasta;
    QString carga;  // internal: the child process that builds the databases
    QString piso;   // internal: the child process that measures the floor in that folder
    qint64 commits = 0;  // internal: commits of the floor
};

// False (after the usage on stderr) when the arguments are wrong.
inline bool Le_Argumentos(const QStringList& args, const char* programa, Argumentos& a) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == "--n" && i + 1 < args.size())
            a.n = args[++i].toInt();
        else if (args[i] == "--confirmar-a-cada" && i + 1 < args.size())
            a.confirmar_a_cada = args[++i].toInt();
        else if (args[i] == "--dobro")
            a.dobro = true;
        else if (args[i] == "--sem-piso")
            a.com_piso = false;
        else if (args[i] == "--pasta" && i + 1 < args.size())
            a.pasta = args[++i];
        else if (args[i] == "--carga" && i + 1 < args.size())
            a.carga = args[++i];
        else if (args[i] == "--piso" && i + 1 < args.size())
            a.piso = args[++i];
        else if (args[i] == "--commits" && i + 1 < args.size())
            a.commits = args[++i].toLongLong();
        else {
            std::fprintf(stderr, "uso: %s [--n N] [--confirmar-a-cada K] [--dobro] [--sem-piso] [--pasta DIR]\n",
                         programa);
            return false;
        }
    }
    if (a.n <= 0 || a.confirmar_a_cada < 0) {
        std::fprintf(stderr, "--n precisa ser positivo e --confirmar-a-cada, 0 (a cada segundo) ou mais\n");
        return false;
    }
    return true;
}

}  // namespace unificacao::bench
