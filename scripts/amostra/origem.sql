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
