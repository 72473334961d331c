-- Sample ORIGIN database of the demonstration: the installation of "LOJA CENTRO", the
-- establishment that is merged into the destination.
-- UTF-8 text; unificacao-amostra writes it in the database's WIN1252.
-- SCA_INSTALACAOGLOBAL (schema version 2143) comes from the schema itself.

-- ---------------------------------------------------------------------------------------
-- Establishment 1 of this installation. In the destination it becomes a new establishment
-- (scripts/demo.sh merges it as establishment 2 of company 1) named "2 - LOJA CENTRO".
-- ---------------------------------------------------------------------------------------
INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_CODIGO_EMPRESA_PARA_BAIXA,
                         EMP_CODIGO_EMPRESA_LIVROFISCAL, EMP_NOME, EMP_FANTASIA, EMP_CNPJ,
                         EMP_INSCRICAO_ESTADUAL, EMP_CIDADE, EMP_UF, EMP_TELEFONE, EMP_DT_ABERTURA, EMP_ATIVO)
VALUES (1, 1, 1, 1, 'LOJA CENTRO', 'Empório São João', '23456789000172',
        '535123456119', 'RIBEIRÃO PRETO', 'SP', '1636251100', '12.03.2009', 'S');

-- ---------------------------------------------------------------------------------------
-- Employees. They are matched in the destination by nickname (FUN_APELIDO, letter case
-- ignored) and merged in name order.
-- ---------------------------------------------------------------------------------------
-- New in the destination, with accents and an apostrophe in the name; keeps code 10.
INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF,
                             FUN_ENDERECO, FUN_NUMERO, FUN_BAIRRO, FUN_CIDADE, FUN_UF, FUN_CEP,
                             FUN_TELEFONE_CELULAR, FUN_EMAIL, FUN_ATIVO, FUN_CALCULA_COMISSAO,
                             FUN_CODIGO_EMPRESA_MASTER, FUN_CODIGO_EMPRESA, FUN_LIMITE_COMPRA)
VALUES (10, 'JOÃO D''ÁVILA', 'JOÃO', 'jd2010', 'S', 'N',
        'RUA GENERAL OSÓRIO', '415', '  Centro ', 'RIBEIRÃO PRETO', 'SP', '14010000',
        '1699123456', 'joao.davila@emporio.com.br', 'S', 'S',
        1, 1, 1500.00);

-- The destination already has her under the nickname "Maria": skipped, not counted.
INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF,
                             FUN_BAIRRO, FUN_CIDADE, FUN_UF, FUN_ATIVO, FUN_CODIGO_EMPRESA_MASTER, FUN_CODIGO_EMPRESA)
VALUES (11, 'MARIA CONCEIÇÃO SANTOS', 'MARIA', 'mc1234', 'S', 'S',
        'VILA TIBÉRIO', 'RIBEIRÃO PRETO', 'SP', 'S', 1, 1);

-- Code 12 belongs to someone else in the destination: gets the destination's highest code + 1.
INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF,
                             FUN_BAIRRO, FUN_CIDADE, FUN_UF, FUN_TELEFONE_CELULAR, FUN_ATIVO, FUN_COMPRADOR,
                             FUN_LIMITE_COMPRA, FUN_CODIGO_EMPRESA_MASTER, FUN_CODIGO_EMPRESA)
VALUES (12, 'ANTÔNIO CARLOS PEREIRA', 'TONHO', 'ac0912', 'N', 'N',
        'JARDIM PAULISTA', 'RIBEIRÃO PRETO', 'SP', '1698877665', 'S', 'S',
        25000.00, 1, 1);

-- A cashier, new in the destination; keeps code 20.
INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF,
                             FUN_BAIRRO, FUN_CIDADE, FUN_UF, FUN_ATIVO, FUN_NUMERO_CRACHA,
                             FUN_CODIGO_EMPRESA_MASTER, FUN_CODIGO_EMPRESA)
VALUES (20, 'FRANCISCA DE ASSUNÇÃO', 'CHICA', 'fa2020', 'N', 'S',
        'CAMPOS ELÍSEOS', 'RIBEIRÃO PRETO', 'SP', 'S', '000020', 1, 1);

-- Same name as a different destination employee (another nickname): stored as "21-PAULO HENRIQUE LIMA".
INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF,
                             FUN_CIDADE, FUN_UF, FUN_ATIVO, FUN_CODIGO_EMPRESA_MASTER, FUN_CODIGO_EMPRESA)
VALUES (21, 'PAULO HENRIQUE LIMA', 'PAULINHO', 'ph2121', 'S', 'N',
        'SERTÃOZINHO', 'SP', 'S', 1, 1);

-- ---------------------------------------------------------------------------------------
-- Product groups and subgroups. Every run marks their descriptions in this database with
-- a leading "*", and the product phase carries the marked descriptions to the destination.
-- ---------------------------------------------------------------------------------------
INSERT INTO SCA_GRUPOPRODUTOS (GPR_PK_GRUPOPRODUTO, GPR_CODIGO, GPR_DESCRICAO, GPR_CLASSIFICA_LISTA, GPR_TIPO,
                               GPR_CLASSIFICACAO, GPR_TIPO_ITEM_GRUPO, GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO,
                               GPR_HR_INCLUSAO, GPR_EXIBE_SINTEGRA_INVENTARIO, GPR_LOCACAO)
VALUES (1, 1, 'BEBIDAS', 0, 'RE', 'O', 0, 1, '12.03.2009', '30.12.1899 08:15:00', 'S', 'N');
INSERT INTO SCA_GRUPOPRODUTOS (GPR_PK_GRUPOPRODUTO, GPR_CODIGO, GPR_DESCRICAO, GPR_CLASSIFICA_LISTA, GPR_TIPO,
                               GPR_CLASSIFICACAO, GPR_TIPO_ITEM_GRUPO, GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO,
                               GPR_HR_INCLUSAO, GPR_EXIBE_SINTEGRA_INVENTARIO, GPR_LOCACAO)
VALUES (2, 2, 'MERCEARIA', 0, 'RE', 'O', 0, 1, '12.03.2009', '30.12.1899 08:16:00', 'S', 'N');
INSERT INTO SCA_GRUPOPRODUTOS (GPR_PK_GRUPOPRODUTO, GPR_CODIGO, GPR_DESCRICAO, GPR_CLASSIFICA_LISTA, GPR_TIPO,
                               GPR_CLASSIFICACAO, GPR_TIPO_ITEM_GRUPO, GPR_CODIGO_USUARIO_INC, GPR_DT_INCLUSAO,
                               GPR_HR_INCLUSAO, GPR_EXIBE_SINTEGRA_INVENTARIO, GPR_LOCACAO)
VALUES (3, 3, 'HIGIENE E LIMPEZA', 0, 'RE', 'O', 0, 1, '02.07.2015', '30.12.1899 14:40:00', 'S', 'N');
SET GENERATOR GEN_GPR_PK_GRUPOPRODUTOS TO 3;

INSERT INTO SCA_SUBGRUPO (SGR_PK_SUBGRUPO, SGR_CODIGO, SGR_DESCRICAO, SGR_CODIGO_USUARIO_INC, SGR_DT_INCLUSAO,
                          SGR_HR_INCLUSAO)
VALUES (1, 1, 'REFRIGERANTES', 1, '12.03.2009', '30.12.1899 08:20:00');
INSERT INTO SCA_SUBGRUPO (SGR_PK_SUBGRUPO, SGR_CODIGO, SGR_DESCRICAO, SGR_CODIGO_USUARIO_INC, SGR_DT_INCLUSAO,
                          SGR_HR_INCLUSAO)
VALUES (2, 2, 'CERVEJAS', 1, '12.03.2009', '30.12.1899 08:21:00');
INSERT INTO SCA_SUBGRUPO (SGR_PK_SUBGRUPO, SGR_CODIGO, SGR_DESCRICAO, SGR_CODIGO_USUARIO_INC, SGR_DT_INCLUSAO,
                          SGR_HR_INCLUSAO)
VALUES (3, 3, 'GRÃOS E CEREAIS', 1, '12.03.2009', '30.12.1899 08:22:00');
INSERT INTO SCA_SUBGRUPO (SGR_PK_SUBGRUPO, SGR_CODIGO, SGR_DESCRICAO, SGR_CODIGO_USUARIO_INC, SGR_DT_INCLUSAO,
                          SGR_HR_INCLUSAO)
VALUES (4, 4, 'DETERGENTES E SABÕES', 1, '02.07.2015', '30.12.1899 14:45:00');
SET GENERATOR GEN_SGR_PK_SUBGRUPO TO 4;

-- Clients of the sample origin, with their classification, addresses and contacts (their
-- salesmen are the employees 10 "JOÃO" and 11 "MARIA" above).

-- ---------------------------------------------------------------------------------------
-- Classification. Each is translated by its description into the destination's record,
-- which is created when missing.
-- ---------------------------------------------------------------------------------------
-- "VAREJO" finds the destination's "Varejo" (letter case aside); "ATACADO" is created.
INSERT INTO SCA_CATEGORIACLIENTE (CCL_PK_CATEGORIACLIENTE, CCL_DESCRICAO, CCL_CODIGO_USUARIO_INC,
                                  CCL_DT_INCLUSAO, CCL_HR_INCLUSAO, CCL_ISENTO_PISCOFINS, CCL_QTDE_PERMITIDO)
VALUES (1, 'VAREJO', 1, '12.03.2009', '30.12.1899 08:30:00', 'N', 0);
INSERT INTO SCA_CATEGORIACLIENTE (CCL_PK_CATEGORIACLIENTE, CCL_DESCRICAO, CCL_CODIGO_USUARIO_INC,
                                  CCL_DT_INCLUSAO, CCL_HR_INCLUSAO, CCL_ISENTO_PISCOFINS, CCL_QTDE_PERMITIDO)
VALUES (2, 'ATACADO', 1, '12.03.2009', '30.12.1899 08:31:00', 'N', 0);

-- Client types. "PESSOA JURÍDICA" exists in the destination only as a supplier type, so a
-- client type of that description is created beside it.
INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_TIPO, TIP_DESCRICAO) VALUES (1, 'CLI', 'PESSOA FÍSICA');
INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_TIPO, TIP_DESCRICAO) VALUES (2, 'CLI', 'PESSOA JURÍDICA');

-- Tax types: the first is found in the destination (letter case aside), the second created.
INSERT INTO SCA_TIPOTRIBUTARIO (TTR_PK_TIPO, TTR_DESCRICAO) VALUES (1, 'SIMPLES NACIONAL');
INSERT INTO SCA_TIPOTRIBUTARIO (TTR_PK_TIPO, TTR_DESCRICAO) VALUES (2, 'LUCRO PRESUMIDO');

-- Regions are compared trimmed, by the database's equality: " ZONA NORTE " finds the
-- destination's "ZONA NORTE"; "Zona Sul" is created.
INSERT INTO SCA_REGIAO (REG_PK_REGIAO, REG_DESCRICAO, REG_CODIGO_USUARIO_INC, REG_DT_INCLUSAO, REG_HR_INCLUSAO)
VALUES (1, ' ZONA NORTE ', 1, '12.03.2009', '30.12.1899 08:40:00');
INSERT INTO SCA_REGIAO (REG_PK_REGIAO, REG_DESCRICAO, REG_CODIGO_USUARIO_INC, REG_DT_INCLUSAO, REG_HR_INCLUSAO)
VALUES (2, 'Zona Sul', 1, '12.03.2009', '30.12.1899 08:41:00');

-- Contact types travel by their code. The destination has no "FAX": such contacts are left
-- out, with a line in the log.
INSERT INTO SCA_TIPOCONTATO (TCO_PK_TIPOCONTATO, TCO_CODIGO, TCO_DESCRICAO) VALUES (1, 'TEL', 'TELEFONE');
INSERT INTO SCA_TIPOCONTATO (TCO_PK_TIPOCONTATO, TCO_CODIGO, TCO_DESCRICAO) VALUES (2, 'CEL', 'CELULAR');
INSERT INTO SCA_TIPOCONTATO (TCO_PK_TIPOCONTATO, TCO_CODIGO, TCO_DESCRICAO) VALUES (3, 'EML', 'E-MAIL');
INSERT INTO SCA_TIPOCONTATO (TCO_PK_TIPOCONTATO, TCO_CODIGO, TCO_DESCRICAO) VALUES (4, 'FAX', 'FAX');

-- ---------------------------------------------------------------------------------------
-- Postal addresses. The destination keeps street, district and city upper-cased (a to z
-- only: accented letters keep their case), apostrophes blanked, the house number out.
-- ---------------------------------------------------------------------------------------
INSERT INTO SCA_UNIDADEFEDERATIVA (UFE_CODIGO, UFE_DESCRICAO, UFE_CODIGO_USUARIO_INC, UFE_DT_INCLUSAO, UFE_HR_INCLUSAO)
VALUES ('SP', 'SÃO PAULO', 1, '12.03.2009', '30.12.1899 08:00:00');

INSERT INTO SCA_CIDADE (CID_PK_CIDADE, CID_NOME, CID_CODIGO_USUARIO_INC, CID_DT_INCLUSAO, CID_HR_INCLUSAO)
VALUES (1, 'RIBEIRÃO PRETO', 1, '12.03.2009', '30.12.1899 08:00:00');
INSERT INTO SCA_CIDADE (CID_PK_CIDADE, CID_NOME, CID_CODIGO_USUARIO_INC, CID_DT_INCLUSAO, CID_HR_INCLUSAO)
VALUES (2, 'Sertãozinho', 1, '12.03.2009', '30.12.1899 08:00:00');

INSERT INTO SCA_BAIRRO (BAI_PK_BAIRRO, BAI_NOME, BAI_CODIGO_TIPO_BAIRRO, BAI_CODIGO_USUARIO_INC,
                        BAI_DT_INCLUSAO, BAI_HR_INCLUSAO)
VALUES (1, 'CENTRO', 1, 1, '12.03.2009', '30.12.1899 08:00:00');
INSERT INTO SCA_BAIRRO (BAI_PK_BAIRRO, BAI_NOME, BAI_CODIGO_TIPO_BAIRRO, BAI_CODIGO_USUARIO_INC,
                        BAI_DT_INCLUSAO, BAI_HR_INCLUSAO)
VALUES (2, 'Jardim D''Ávila', 1, 1, '12.03.2009', '30.12.1899 08:00:00');

-- The same street and CEP as a destination postal address: reused, not created.
INSERT INTO SCA_ENDERECOCORREIO (ECO_PK_ENDERECOCORREIO, ECO_ENDERECO, ECO_CODIGO_BAIRRO, ECO_CODIGO_CIDADE,
                                 ECO_CODIGO_UF, ECO_CODIGO_PAIS, ECO_CODIGO_TIPO_ENDERECO, ECO_CEP,
                                 ECO_DT_INCLUSAO, ECO_HR_INCLUSAO)
VALUES (1, 'Rua São Sebastião, 1200', 1, 1, 'SP', 1, 1, '14015000', '12.03.2009', '30.12.1899 08:00:00');
-- Stored as "AV. INDEPENDêNCIA": the N of "Nº" and what follows are left out.
INSERT INTO SCA_ENDERECOCORREIO (ECO_PK_ENDERECOCORREIO, ECO_ENDERECO, ECO_CODIGO_BAIRRO, ECO_CODIGO_CIDADE,
                                 ECO_CODIGO_UF, ECO_CODIGO_PAIS, ECO_CODIGO_TIPO_ENDERECO, ECO_CEP,
                                 ECO_DT_INCLUSAO, ECO_HR_INCLUSAO)
VALUES (2, 'Av. Independência Nº 3500', 2, 1, 'SP', 1, 1, '14026150', '12.03.2009', '30.12.1899 08:00:00');
-- No state and a short CEP: stored with state "MG" and CEP "00000000"; its digits, one run
-- in the line, are cut out of the street ("RODOVIA ANHANGUERA KM").
INSERT INTO SCA_ENDERECOCORREIO (ECO_PK_ENDERECOCORREIO, ECO_ENDERECO, ECO_CODIGO_BAIRRO, ECO_CODIGO_CIDADE,
                                 ECO_CODIGO_UF, ECO_CODIGO_PAIS, ECO_CODIGO_TIPO_ENDERECO, ECO_CEP,
                                 ECO_DT_INCLUSAO, ECO_HR_INCLUSAO)
VALUES (3, 'RODOVIA ANHANGUERA KM 318', 1, 2, '', 1, 1, '14160', '12.03.2009', '30.12.1899 08:00:00');

-- ---------------------------------------------------------------------------------------
-- Clients, merged in name order. Present in the destination: same CNPJ/CPF or, without one,
-- same name. New clients get the destination's next code below 99000.
-- ---------------------------------------------------------------------------------------
-- New: salesman JOÃO (merged by the employee phase), two addresses, three contacts of which
-- two differ only in letter case (one is written) and a FAX (left out).
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_APELIDO, CLI_CNPJ_CIC, CLI_RG, CLI_TIPO, CLI_SEXO, CLI_STATUS,
                         CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_CODIGO_TIPOTRIBUTARIO, CLI_CODIGO_REGIAO,
                         CLI_CODIGO_VENDEDOR, CLI_CODIGO_USUARIO_INC, CLI_CODIGO_USUARIO, CLI_GRAU_INSTRUCAO,
                         CLI_VLR_LIMITE, CLI_PERC_DESCONTO, CLI_DT_NASCIMENTO_FUNDACAO, CLI_DT_INCLUSAO,
                         CLI_HR_INCLUSAO, CLI_CODIGO_OLD, CLI_MENSAGEM)
VALUES (1, 'ANTÔNIO CARLOS PEREIRA', 'TONINHO', '12345678909', '123456789', 'F', 'M', 'A',
        1, 1, 1, 1, 10, 1, 1, 3, 2500.00, 5.50, '14.02.1975', '15.03.2009', '30.12.1899 09:10:00', 'A01',
        'Prefere entrega pela manhã');
INSERT INTO SCA_ENDERECOCLIENTE (ECL_PK_ENDERECOCLIENTE, ECL_CODIGO_CLIENTE, ECL_CODIGO_END_CORREIO, ECL_CODIGO_TIPO,
                                 ECL_NUMERO, ECL_COMPLEMENTO, ECL_CODIGO_USUARIO_INC, ECL_DT_INCLUSAO, ECL_HR_INCLUSAO)
VALUES (1, 1, 1, 'COB', '1200', 'APTO 31', 1, '15.03.2009', '30.12.1899 09:11:00');
INSERT INTO SCA_ENDERECOCLIENTE (ECL_PK_ENDERECOCLIENTE, ECL_CODIGO_CLIENTE, ECL_CODIGO_END_CORREIO, ECL_CODIGO_TIPO,
                                 ECL_NUMERO, ECL_CODIGO_USUARIO_INC, ECL_DT_INCLUSAO, ECL_HR_INCLUSAO)
VALUES (2, 1, 2, 'ENT', '3500', 1, '15.03.2009', '30.12.1899 09:12:00');
INSERT INTO SCA_CONTATOCLIENTE (CCI_PK_CONTATOCLIENTE, CCI_CODIGO_CLIENTE, CCI_CODIGO_TIPO_CONTATO, CCI_NOME,
                                CCI_CODIGO_USUARIO_INC, CCI_DT_INCLUSAO, CCI_HR_INCLUSAO)
VALUES (1, 1, 1, '(16) 3625-1100', 1, '15.03.2009', '30.12.1899 09:13:00');
INSERT INTO SCA_CONTATOCLIENTE (CCI_PK_CONTATOCLIENTE, CCI_CODIGO_CLIENTE, CCI_CODIGO_TIPO_CONTATO, CCI_NOME,
                                CCI_CODIGO_USUARIO_INC, CCI_DT_INCLUSAO, CCI_HR_INCLUSAO)
VALUES (2, 1, 3, 'toninho@exemplo.com.br', 1, '15.03.2009', '30.12.1899 09:14:00');
INSERT INTO SCA_CONTATOCLIENTE (CCI_PK_CONTATOCLIENTE, CCI_CODIGO_CLIENTE, CCI_CODIGO_TIPO_CONTATO, CCI_NOME,
                                CCI_CODIGO_USUARIO_INC, CCI_DT_INCLUSAO, CCI_HR_INCLUSAO)
VALUES (3, 1, 3, 'TONINHO@EXEMPLO.COM.BR', 1, '15.03.2009', '30.12.1899 09:15:00');
INSERT INTO SCA_CONTATOCLIENTE (CCI_PK_CONTATOCLIENTE, CCI_CODIGO_CLIENTE, CCI_CODIGO_TIPO_CONTATO, CCI_NOME,
                                CCI_CODIGO_USUARIO_INC, CCI_DT_INCLUSAO, CCI_HR_INCLUSAO)
VALUES (4, 1, 4, '(16) 3625-1101', 1, '15.03.2009', '30.12.1899 09:16:00');

-- New: a company with an apostrophe in its name; salesman MARIA, who is "Maria" in the
-- destination; an address with a blank house number (stored "S/N"); a blank contact (left out).
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_APELIDO, CLI_CNPJ_CIC, CLI_INSCRICAO_ESTADUAL, CLI_TIPO,
                         CLI_STATUS, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_CODIGO_TIPOTRIBUTARIO,
                         CLI_CODIGO_REGIAO, CLI_CODIGO_VENDEDOR, CLI_CODIGO_USUARIO_INC, CLI_GRAU_INSTRUCAO,
                         CLI_VLR_LIMITE, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (2, 'BAR D''ÁVILA LTDA ME', 'BAR DO ZÉ', '11222333000181', '582123456110', 'J', 'A',
        2, 2, 2, 2, 11, 1, 0, 12000.00, '02.08.2012', '30.12.1899 16:45:00');
INSERT INTO SCA_ENDERECOCLIENTE (ECL_PK_ENDERECOCLIENTE, ECL_CODIGO_CLIENTE, ECL_CODIGO_END_CORREIO, ECL_CODIGO_TIPO,
                                 ECL_NUMERO, ECL_CODIGO_USUARIO_INC, ECL_DT_INCLUSAO, ECL_HR_INCLUSAO)
VALUES (3, 2, 3, 'COB', '  ', 1, '02.08.2012', '30.12.1899 16:46:00');
INSERT INTO SCA_CONTATOCLIENTE (CCI_PK_CONTATOCLIENTE, CCI_CODIGO_CLIENTE, CCI_CODIGO_TIPO_CONTATO, CCI_NOME,
                                CCI_CODIGO_USUARIO_INC, CCI_DT_INCLUSAO, CCI_HR_INCLUSAO)
VALUES (5, 2, 2, '(16) 99123-4567', 1, '02.08.2012', '30.12.1899 16:47:00');
INSERT INTO SCA_CONTATOCLIENTE (CCI_PK_CONTATOCLIENTE, CCI_CODIGO_CLIENTE, CCI_CODIGO_TIPO_CONTATO, CCI_NOME,
                                CCI_CODIGO_USUARIO_INC, CCI_DT_INCLUSAO, CCI_HR_INCLUSAO)
VALUES (6, 2, 1, '   ', 1, '02.08.2012', '30.12.1899 16:48:00');

-- Present: no CPF, and the destination has a client of this name (blanks aside).
-- Listed in the duplicates report as "Ignorado pelo NOME".
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_CODIGO_USUARIO_INC,
                         CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (3, 'CONCEIÇÃO ALVES ', 1, 1, 1, 0, '20.05.2014', '30.12.1899 11:00:00');

-- Present: the destination has this CNPJ under another name. "Ignorado pelo CNPJ".
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CNPJ_CIC, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO,
                         CLI_CODIGO_USUARIO_INC, CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (4, 'DISTRIBUIDORA BOA VISTA', '44555666000199', 2, 2, 1, 0, '03.09.2016', '30.12.1899 10:30:00');

-- New although the destination has a client of the same name: its CPF differs.
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CNPJ_CIC, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO,
                         CLI_CODIGO_USUARIO_INC, CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (5, 'MERCEARIA PRIMAVERA', '98765432100', 1, 1, 1, 0, '11.11.2018', '30.12.1899 15:20:00');

-- A blank name: shown in the status bar and passed over.
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_CODIGO_USUARIO_INC,
                         CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (6, '   ', 1, 1, 1, 0, '01.01.2019', '30.12.1899 08:00:00');

-- Codes from 99000 up are the installation's own and are never merged.
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_CODIGO_USUARIO_INC,
                         CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (99001, 'CONSUMIDOR FINAL', 1, 1, 1, 0, '12.03.2009', '30.12.1899 08:00:00');

-- ---------------------------------------------------------------------------------------
-- Suppliers, merged in name order like the clients, but with no report: a supplier the
-- destination has (same CNPJ or, without one, same name) is simply passed over.
-- ---------------------------------------------------------------------------------------
-- Supplier types: " DISTRIBUIDOR " finds the destination's "DISTRIBUIDOR" (compared trimmed);
-- "FABRICANTE" is created as a supplier type.
INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_TIPO, TIP_DESCRICAO) VALUES (3, 'FOR', ' DISTRIBUIDOR ');
INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_TIPO, TIP_DESCRICAO) VALUES (4, 'FOR', 'FABRICANTE');

-- New: with its office address and a phone.
INSERT INTO SCA_FORNECEDOR (FOR_CODIGO, FOR_NOME, FOR_NOME_FANTASIA, FOR_CNPJ_CIC, FOR_INSCRICAO_ESTADUAL,
                            FOR_CODIGO_TIPO, FOR_CODIGO_TIPOTRIBUTARIO, FOR_ATIVO, FOR_TIPO, FOR_CODIGO_USUARIO_INC,
                            FOR_DT_INCLUSAO, FOR_HR_INCLUSAO, FOR_DT_NASCIMENTO_FUNDACAO)
VALUES (1, 'DISTRIBUIDORA PAULISTA DE BEBIDAS LTDA', 'PAULISTA BEBIDAS', '61222333000144', '582111222113',
        3, 1, 'S', 'J', 1, '20.04.2010', '30.12.1899 10:05:00', '01.06.1998');
INSERT INTO SCA_ENDERECOFORNECEDOR (EFO_PK_ENDERECOFORNECEDOR, EFO_CODIGO_FORNECEDOR, EFO_CODIGO_END_CORREIO,
                                    EFO_CODIGO_TIPO, EFO_NUMERO, EFO_CODIGO_USUARIO_INC, EFO_DT_INCLUSAO,
                                    EFO_HR_INCLUSAO)
VALUES (1, 1, 2, 'COM', '3500', 1, '20.04.2010', '30.12.1899 10:06:00');
INSERT INTO SCA_CONTATOFORNECEDOR (CFO_PK_CONTATOFORNECEDOR, CFO_CODIGO_FORNECEDOR, CFO_CODIGO_TIPO_CONTATO, CFO_NOME,
                                   CFO_CODIGO_USUARIO_INC, CFO_DT_INCLUSAO, CFO_HR_INCLUSAO)
VALUES (1, 1, 1, '(16) 3610-2200', 1, '20.04.2010', '30.12.1899 10:07:00');

-- Present: the destination has this CNPJ.
INSERT INTO SCA_FORNECEDOR (FOR_CODIGO, FOR_NOME, FOR_CNPJ_CIC, FOR_CODIGO_TIPO, FOR_CODIGO_USUARIO_INC,
                            FOR_DT_INCLUSAO, FOR_HR_INCLUSAO, FOR_DT_NASCIMENTO_FUNDACAO)
VALUES (2, 'LATICÍNIOS D''OESTE', '33444555000166', 4, 1, '08.09.2011', '30.12.1899 15:00:00', '10.10.1985');

-- New, without CNPJ: a manufacturer.
INSERT INTO SCA_FORNECEDOR (FOR_CODIGO, FOR_NOME, FOR_CODIGO_TIPO, FOR_CODIGO_USUARIO_INC,
                            FOR_DT_INCLUSAO, FOR_HR_INCLUSAO, FOR_DT_NASCIMENTO_FUNDACAO)
VALUES (3, 'ATACADO SÃO JORGE', 4, 1, '15.01.2016', '30.12.1899 09:45:00', '20.03.2001');
