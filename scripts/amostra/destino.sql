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
