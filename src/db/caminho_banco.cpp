#include "db/caminho_banco.h"

#include <QRegularExpression>

namespace unificacao {
namespace {

const QString kPortaPadrao = QStringLiteral("3050");

// "host", "host/port", "[v6]" or "[v6]/port", as written before the path.
Servidor_Banco Servidor(const QString& texto, QChar separador_porta) {
    Servidor_Banco s{texto, kPortaPadrao};
    qsizetype fim_host = 0;
    if (texto.startsWith(u'[')) {
        fim_host = texto.indexOf(u']');
        if (fim_host < 0) return s;
        s.host = texto.mid(1, fim_host - 1);
        ++fim_host;
    } else {
        fim_host = texto.indexOf(separador_porta);
        if (fim_host < 0) return s;
        s.host = texto.left(fim_host);
    }
    if (fim_host < texto.size() && texto[fim_host] == separador_porta && fim_host + 1 < texto.size())
        s.porta = texto.mid(fim_host + 1);
    return s;
}

}  // namespace

std::optional<Servidor_Banco> Servidor_Do_Caminho(const QString& caminho) {
    static const QRegularExpression protocolo(QStringLiteral("^(inet[46]?)://([^/]*)/"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const auto m = protocolo.match(caminho); m.hasMatch()) return Servidor(m.captured(2), u':');

    // host:path; a bracketed IPv6 address may hold colons of its own
    qsizetype dois_pontos = -1;
    if (caminho.startsWith(u'[')) {
        const qsizetype fecha = caminho.indexOf(u']');
        if (fecha < 0) return std::nullopt;
        dois_pontos = caminho.indexOf(u':', fecha);
    } else {
        dois_pontos = caminho.indexOf(u':');
    }
    if (dois_pontos <= 0) return std::nullopt;
    const QString antes = caminho.left(dois_pontos);
    // a path with a folder before the colon is a local file name that holds a colon
    if (!antes.startsWith(u'[') && antes.contains(QRegularExpression(QStringLiteral("^[./]")))) return std::nullopt;
    return Servidor(antes, u'/');
}

}  // namespace unificacao
