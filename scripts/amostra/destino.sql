-- Sample DESTINATION database of the demonstration: the installation that receives
-- "LOJA CENTRO". Company 1 already has its head office, establishment 1.
-- UTF-8 text; unificacao-amostra writes it in the database's WIN1252.
-- SCA_INSTALACAOGLOBAL (schema version 2143) comes from the schema itself.

-- ---------------------------------------------------------------------------------------
-- Establishment 1, the head office of company 1.
-- ---------------------------------------------------------------------------------------
INSERT INTO SCA_EMPRESA (EMP_CODIGO, EMP_CODIGO_EMPRESAMASTER, EMP_CODIGO_EMPRESA_PARA_BAIXA,
                         EMP_CODIGO_EMPRESA_LIVROFISCAL, EMP_NOME, EMP_FANTASIA, EMP_CNPJ,
                         EMP_INSCRICAO_ESTADUAL, EMP_CIDADE, EMP_UF, EMP_TELEFONE, EMP_DT_ABERTURA, EMP_ATIVO)
VALUES (1, 1, 1, 1, 'MATRIZ', 'Supermercados Irmãos Araújo', '12345678000195',
        '535987654111', 'RIBEIRÃO PRETO', 'SP', '1633224400', '05.08.1998', 'S');

-- ---------------------------------------------------------------------------------------
-- Employees of the head office.
-- ---------------------------------------------------------------------------------------
INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF,
                             FUN_CIDADE, FUN_UF, FUN_ATIVO, FUN_CODIGO_EMPRESA_MASTER, FUN_CODIGO_EMPRESA)
VALUES (1, 'ADMINISTRADOR', 'ADMIN', 'adm1998', 'N', 'N', 'RIBEIRÃO PRETO', 'SP', 'S', 1, 1);

-- The same person as origin employee 11, who worked here before: nickname in other letter case.
INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF,
                             FUN_CIDADE, FUN_UF, FUN_ATIVO, FUN_CODIGO_EMPRESA_MASTER, FUN_CODIGO_EMPRESA)
VALUES (5, 'MARIA CONCEIÇÃO SANTOS', 'Maria', 'maria05', 'S', 'S', 'RIBEIRÃO PRETO', 'SP', 'S', 1, 1);

-- Holds code 12, which origin employee 12 also uses; shares his name with origin employee 21.
INSERT INTO SCA_FUNCIONARIO (FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_SENHA, FUN_VENDEDOR, FUN_OPERADOR_ECF,
                             FUN_CIDADE, FUN_UF, FUN_ATIVO, FUN_CODIGO_EMPRESA_MASTER, FUN_CODIGO_EMPRESA)
VALUES (12, 'PAULO HENRIQUE LIMA', 'PAULO', 'ph1212', 'S', 'N', 'RIBEIRÃO PRETO', 'SP', 'S', 1, 1);

-- What the destination already has of the clients' world: classification, contact types,
-- a postal address and three clients (plus one in the reserved range).
-- UTF-8 text; unificacao-amostra writes it in the database's WIN1252.
-- Keys are high so that the destination's generators, which start at 1, never reach them
-- during the demonstration.

-- ---------------------------------------------------------------------------------------
-- Classification.
-- ---------------------------------------------------------------------------------------
INSERT INTO SCA_CATEGORIACLIENTE (CCL_PK_CATEGORIACLIENTE, CCL_DESCRICAO, CCL_CODIGO_USUARIO_INC,
                                  CCL_DT_INCLUSAO, CCL_HR_INCLUSAO, CCL_ISENTO_PISCOFINS, CCL_QTDE_PERMITIDO)
VALUES (10, 'Varejo', 1, '05.08.1998', '30.12.1899 10:00:00', 'N', 0);

-- A client type, and a supplier type whose description an origin client type shares.
INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_TIPO, TIP_DESCRICAO) VALUES (10, 'CLI', 'PESSOA FÍSICA');
INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_TIPO, TIP_DESCRICAO) VALUES (11, 'FOR', 'PESSOA JURÍDICA');

INSERT INTO SCA_TIPOTRIBUTARIO (TTR_PK_TIPO, TTR_DESCRICAO) VALUES (900, 'Simples Nacional');

INSERT INTO SCA_REGIAO (REG_PK_REGIAO, REG_DESCRICAO, REG_CODIGO_USUARIO_INC, REG_DT_INCLUSAO, REG_HR_INCLUSAO)
VALUES (900, 'ZONA NORTE', 1, '05.08.1998', '30.12.1899 10:00:00');

-- Same codes as the origin's, other keys: contacts are translated by code. No "FAX".
INSERT INTO SCA_TIPOCONTATO (TCO_PK_TIPOCONTATO, TCO_CODIGO, TCO_DESCRICAO) VALUES (11, 'TEL', 'TELEFONE');
INSERT INTO SCA_TIPOCONTATO (TCO_PK_TIPOCONTATO, TCO_CODIGO, TCO_DESCRICAO) VALUES (12, 'CEL', 'CELULAR');
INSERT INTO SCA_TIPOCONTATO (TCO_PK_TIPOCONTATO, TCO_CODIGO, TCO_DESCRICAO) VALUES (13, 'EML', 'E-MAIL');

-- ---------------------------------------------------------------------------------------
-- Postal address registry.
-- ---------------------------------------------------------------------------------------
INSERT INTO SCA_UNIDADEFEDERATIVA (UFE_CODIGO, UFE_DESCRICAO, UFE_CODIGO_ALIQUOTAICMS_INTERNA,
                                   UFE_CODIGO_USUARIO_INC, UFE_DT_INCLUSAO, UFE_HR_INCLUSAO)
VALUES ('SP', 'SÃO PAULO', 1, 1, '05.08.1998', '30.12.1899 10:00:00');

INSERT INTO SCA_CIDADE (CID_PK_CIDADE, CID_NOME, CID_CODIGO_USUARIO_INC, CID_DT_INCLUSAO, CID_HR_INCLUSAO)
VALUES (900, 'RIBEIRÃO PRETO', 1, '05.08.1998', '30.12.1899 10:00:00');

INSERT INTO SCA_BAIRRO (BAI_PK_BAIRRO, BAI_NOME, BAI_CODIGO_TIPO_BAIRRO, BAI_CODIGO_USUARIO_INC,
                        BAI_DT_INCLUSAO, BAI_HR_INCLUSAO)
VALUES (900, 'CENTRO', 1, 1, '05.08.1998', '30.12.1899 10:00:00');

-- The origin's "Rua São Sebastião, 1200" in CENTRO, RIBEIRÃO PRETO, CEP 14015000 finds this one.
INSERT INTO SCA_ENDERECOCORREIO (ECO_PK_ENDERECOCORREIO, ECO_ENDERECO, ECO_CODIGO_BAIRRO, ECO_CODIGO_CIDADE,
                                 ECO_CODIGO_UF, ECO_CODIGO_PAIS, ECO_CODIGO_TIPO_ENDERECO, ECO_CEP,
                                 ECO_CODIGO_USUARIO_INC, ECO_DT_INCLUSAO, ECO_HR_INCLUSAO)
VALUES (9000, 'RUA SÃO SEBASTIÃO', 900, 900, 'SP', 1, 1, '14015000', 1, '05.08.1998', '30.12.1899 10:00:00');

-- ---------------------------------------------------------------------------------------
-- Clients. New clients are numbered after the highest code below 99000 (here 3) and take
-- the user of the first client that has one (here 2).
-- ---------------------------------------------------------------------------------------
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CNPJ_CIC, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO,
                         CLI_CODIGO_USUARIO_INC, CLI_CODIGO_USUARIO, CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO,
                         CLI_HR_INCLUSAO)
VALUES (1, 'MERCEARIA PRIMAVERA', '55666777000122', 10, 10, 2, 2, 0, '10.10.2001', '30.12.1899 14:00:00');
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_CODIGO_USUARIO_INC,
                         CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (2, 'CONCEIÇÃO ALVES', 10, 10, 2, 0, '03.04.2005', '30.12.1899 09:30:00');
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CNPJ_CIC, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO,
                         CLI_CODIGO_USUARIO_INC, CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (3, 'BOA VISTA DISTRIBUIÇÃO LTDA', '44555666000199', 10, 10, 2, 0, '21.06.2010', '30.12.1899 11:15:00');
-- Outside the merge numbering.
INSERT INTO SCA_CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CODIGO_CATEGORIA, CLI_CODIGO_TIPO, CLI_CODIGO_USUARIO_INC,
                         CLI_GRAU_INSTRUCAO, CLI_DT_INCLUSAO, CLI_HR_INCLUSAO)
VALUES (99000, 'CONSUMIDOR FINAL', 10, 10, 2, 0, '05.08.1998', '30.12.1899 10:00:00');

INSERT INTO SCA_CLIENTEEMPRESAMASTER (CEM_PK_CLIEMPRESAMASTER, CEM_CODIGO_CLIENTE, CEM_CODIGO_EMPRESAMASTER,
                                      CEM_CODIGO_USUARIO_INC, CEM_DT_INCLUSAO, CEM_HR_INCLUSAO)
VALUES (9001, 1, 1, 2, '10.10.2001', '30.12.1899 14:00:00');
INSERT INTO SCA_CLIENTEEMPRESAMASTER (CEM_PK_CLIEMPRESAMASTER, CEM_CODIGO_CLIENTE, CEM_CODIGO_EMPRESAMASTER,
                                      CEM_CODIGO_USUARIO_INC, CEM_DT_INCLUSAO, CEM_HR_INCLUSAO)
VALUES (9002, 2, 1, 2, '03.04.2005', '30.12.1899 09:30:00');
INSERT INTO SCA_CLIENTEEMPRESAMASTER (CEM_PK_CLIEMPRESAMASTER, CEM_CODIGO_CLIENTE, CEM_CODIGO_EMPRESAMASTER,
                                      CEM_CODIGO_USUARIO_INC, CEM_DT_INCLUSAO, CEM_HR_INCLUSAO)
VALUES (9003, 3, 1, 2, '21.06.2010', '30.12.1899 11:15:00');

-- Suppliers the destination already has, and its supplier type "DISTRIBUIDOR".
INSERT INTO SCA_TIPO (TIP_PK_TIPO, TIP_TIPO, TIP_DESCRICAO) VALUES (12, 'FOR', 'DISTRIBUIDOR');
INSERT INTO SCA_FORNECEDOR (FOR_CODIGO, FOR_NOME, FOR_CNPJ_CIC, FOR_CODIGO_TIPO, FOR_CODIGO_USUARIO_INC,
                            FOR_DT_INCLUSAO, FOR_HR_INCLUSAO, FOR_DT_NASCIMENTO_FUNDACAO)
VALUES (1, 'LATICÍNIOS DO OESTE S/A', '33444555000166', 12, 2, '02.02.2002', '30.12.1899 10:00:00', '10.10.1985');
