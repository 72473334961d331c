-- What the demonstration DESTINATION already has for the prices, costs and balances sample
-- (loaded after destino.sql). Keys from 9001, far above what the run's generators reach.
-- UTF-8 text; unificacao-amostra writes it in the database's WIN1252.

-- The product the two origin "REFRIGERANTE COLA 2L" meet by description and reference.
INSERT INTO SCA_ITEM (ITE_PK_ITEM, ITE_CODIGO_EMPRESA_MASTER, ITE_CODIGO_ALTERNATIVO, ITE_CODIGO_GRUPO,
                      ITE_CODIGO_CLASSIFICACAO_FISCAL, ITE_CODIGO_USUARIO_INC, ITE_DESCRICAO, ITE_REFERENCIA,
                      ITE_DT_INCLUSAO, ITE_HR_INCLUSAO, ITE_SOLICITAR_NRSERIE_NFENTRADA, ITE_IMOBILIZADO)
VALUES (9100, 1, 'RC-2L', 9001, 9001, 1, 'REFRIGERANTE COLA 2L', 'RC2', '03.04.2016', '30.12.1899 11:00:00',
        'N', 'N');

-- Storage location "dp" of establishment 2 (the one the demonstration merges into), and the
-- price type "AT" that the origin's "at" meets.
INSERT INTO SCA_LOCALARMAZENAMENTO (LAR_PK_LOCALARMAZENAMENTO, LAR_CODIGO_EMPRESA_MASTER, LAR_CODIGO_EMPRESA,
                                    LAR_CODIGO, LAR_DESCRICAO, LAR_ATIVO, LAR_UTILIZACAO_INTERNA,
                                    LAR_CODIGO_USUARIO_INC, LAR_DT_INCLUSAO, LAR_HR_INCLUSAO,
                                    LAR_PERMITIDO_NFENTRADA, LAR_PERMITIDO_NFEMITIDA)
VALUES (9001, 1, 2, 'dp', 'DEPÓSITO DA LOJA', 'S', 'N', 1, '03.04.2016', '30.12.1899 11:05:00', 'S', 'S');
INSERT INTO SCA_TIPOPRECO (TPR_PK_TIPOPRECO, TPR_CODIGO, TPR_DESCRICAO, TPR_ATIVO, TPR_CODIGO_USUARIO_INC,
                           TPR_DT_INCLUSAO, TPR_HR_INCLUSAO)
VALUES (9001, 'AT', 'ATACADO', 'S', 1, '03.04.2016', '30.12.1899 11:06:00');
