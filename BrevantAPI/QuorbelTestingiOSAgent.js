// The page agent: injected into every page a web view shows, it installs
// window.app_quorbel_testing_js_agent, through which the native side runs web
// commands (executeMessage) and asks whether an element exists
// (elementExists). ES5.1 only, so that any engine can run it.
(function () {
    "use strict";

    var hasOwn = function (object, key) {
        return object !== null && object !== undefined && Object.prototype.hasOwnProperty.call(object, key);
    };
    var isArray = function (value) {
        return Object.prototype.toString.call(value) === "[object Array]";
    };

    // Module builder: one registry of factories per namespace.
    var buildObjs = {};
    var getBuildObj = function (key) {
        if (!key) {
            throw new Error("getBuildObj() requires a key");
        }
        if (!hasOwn(buildObjs, key)) {
            buildObjs[key] = {};
        }
        return buildObjs[key];
    };

    var namespaceAccess = {
        common: ["common", "messaging", "api", "application"],
        messaging: ["common", "messaging"],
        api: ["common", "messaging", "api"],
        application: ["common", "api"]
    };

    // manifest: [namespace, module name] pairs, built in order.
    var build = function (manifest) {
        var spaces = {};
        var access = {};
        var name, i, visible;
        for (name in namespaceAccess) {
            if (hasOwn(namespaceAccess, name)) {
                spaces[name] = {};
            }
        }
        for (name in namespaceAccess) {
            if (hasOwn(namespaceAccess, name)) {
                visible = {};
                for (i = 0; i < namespaceAccess[name].length; i++) {
                    visible[namespaceAccess[name][i]] = spaces[namespaceAccess[name][i]];
                }
                access[name] = visible;
            }
        }
        for (i = 0; i < manifest.length; i++) {
            var space = manifest[i][0];
            var module = manifest[i][1];
            var factory = getBuildObj(space)[module];
            if (typeof factory !== "function") {
                throw new Error(module + " is not a function");
            }
            spaces[space][module] = factory(access[space]);
        }
        return spaces;
    };

    getBuildObj("common").constantsGlobal = function () {
        return function (constants) {
            var target = constants || {};
            target.VERSION = "1.1.0";
            target.PROTOCOL_VERSION = "2";
            if (target.errors) {
                var errors = target.errors;
                errors.formatErr = function (code, exception) {
                    var error = { code: code, description: errors.descriptions[code] };
                    if (exception !== undefined) {
                        error.exception = exception;
                    }
                    return { error: error };
                };
            }
            return target;
        };
    };

    getBuildObj("api").constants = function (ns) {
        return ns.common.constantsGlobal({
            itemTypes: { AGENT: "AGENT", SUITE: "SUITE", TEST: "TEST", STEP: "STEP", OPERATION: "OPERATION" },
            dialogs: { ALERT: "alert_dialog", CONFIRM: "confirm_dialog", PROMPT: "prompt_dialog" },
            statuses: { PASS: "PASS", SKIP: "SKIP", FAIL: "FAIL" },
            responseCodes: { SUCCESS: 100, FAILURE: 200 },
            resultTypes: { REASON: "REASON", EXCEPTION: "EXCEPTION", INVALID_AGENT: "INVALID_AGENT" },
            platforms: { WEB: "web", IOS: "ios", ANDROID: "android", WP8: "wp8", NODE: "node" },
            errors: {
                codes: {
                    SOCKET_ALREADY_CONNECTED: 10,
                    SOCKET_NOT_CONNECTED: 20,
                    EM_ALREADY_EXECUTING: 100,
                    EM_END_EXECUTION_FAILED: 110,
                    EM_UNHANDLED_EXCEPTION: 120,
                    EM_AGENT_DISCONNECTED: 130
                },
                descriptions: {
                    10: "Brevant is already connected to the message server.",
                    20: "Brevant is not connected to the message server.",
                    100: "Tests are already executing. Wait until they are finished before attempting to execute again.",
                    110: "A failure occurred while attempting to close the app under test on the agent.",
                    120: "An unhandled exception occurred during test execution.",
                    130: "The agent is disconnected from the message server."
                }
            }
        });
    };

    getBuildObj("api").utils = function (ns) {
        var codes = ns.api.constants.responseCodes;
        return {
            createSuccessResponse: function (params) {
                var response = { result: { code: codes.SUCCESS, reason: "success" } };
                if (params) {
                    response.params = params;
                }
                return response;
            },
            createFailResponse: function (reason) {
                return { result: { code: codes.FAILURE, reason: reason } };
            }
        };
    };

    getBuildObj("api").mainiOS = function (ns) {
        return function () {
            var executor = ns.api.executor;
            return {
                executeMessage: function (message) {
                    return JSON.stringify(executor.processMessage(message));
                },
                elementExists: function (query) {
                    return !!executor.findTargetElement(query);
                }
            };
        };
    };

    getBuildObj("api").executor = function (ns) {
        var utils = ns.api.utils;
        var dialogKeys = ns.api.constants.dialogs;
        var dialogFunctionNames = {};
        dialogFunctionNames[dialogKeys.ALERT] = "alert";
        dialogFunctionNames[dialogKeys.CONFIRM] = "confirm";
        dialogFunctionNames[dialogKeys.PROMPT] = "prompt";

        var dialogsState = {};
        dialogsState[dialogKeys.ALERT] = [];
        dialogsState[dialogKeys.CONFIRM] = [];
        dialogsState[dialogKeys.PROMPT] = [];
        var originalDialogs = {};
        var recorders = {};

        // NaN for an index that is not a base-10 number.
        var indexOf = function (step) {
            if (step.index === undefined) {
                return 0;
            }
            return parseInt(String(step.index), 10);
        };
        var at = function (list, index) {
            return index >= 0 && index < list.length ? list[index] : null;
        };

        var findSingleTargetElement = function (query, root, doc) {
            if (!query || !root || !doc) {
                return null;
            }
            var index = indexOf(query);
            if (query.tagName !== undefined) {
                return at(root.getElementsByTagName(query.tagName), index);
            }
            if (query.id !== undefined) {
                return doc.getElementById(query.id);
            }
            if (query.name !== undefined) {
                return at(doc.getElementsByName(query.name), index);
            }
            if (query.className !== undefined) {
                return at(root.getElementsByClassName(query.className), index);
            }
            if (query.xpath !== undefined) {
                if (typeof doc.evaluate !== "function") {
                    throw new Error("This browser does not support xPath queries.");
                }
                if (!(index >= 0)) {
                    return null;
                }
                var found = doc.evaluate(query.xpath, root, null, 0, null);
                var node = found.iterateNext();
                for (var i = 0; i < index && node; i++) {
                    node = found.iterateNext();
                }
                return node || null;
            }
            return null;
        };

        var findTargetElement = function (query) {
            if (!isArray(query)) {
                return findSingleTargetElement(query, document, document);
            }
            var target = document;
            var doc = document;
            for (var i = 0; i < query.length; i++) {
                if (target && target.tagName) {
                    var tag = String(target.tagName).toLowerCase();
                    if (tag === "iframe" || tag === "frame") {
                        // Null for a frame of another origin: the path ends there.
                        doc = target.contentDocument;
                        target = doc;
                    }
                }
                target = findSingleTargetElement(query[i], target, doc);
            }
            return target || null;
        };

        var executeScript = function (params) {
            if (!params || !params.script) {
                return undefined;
            }
            var targetElement = null;
            try {
                var query = params.query;
                var hasStep = false;
                if (isArray(query)) {
                    for (var i = 0; i < query.length; i++) {
                        hasStep = hasStep || (query[i] !== null && query[i] !== undefined);
                    }
                }
                if (hasStep) {
                    targetElement = findTargetElement(query);
                    if (!targetElement) {
                        return utils.createFailResponse("Element not found.");
                    }
                }
                // Direct eval: the script sees targetElement and params.
                var value = eval(params.script);
                if (!params.getResult) {
                    return utils.createSuccessResponse({ scriptResult: true });
                }
                try {
                    JSON.stringify(value);
                } catch (notSerialisable) {
                    return utils.createFailResponse("Result cannot be stringified and transferred through the wire");
                }
                return utils.createSuccessResponse({ scriptResult: value });
            } catch (error) {
                return utils.createFailResponse(typeof error === "string" ? error : error ? error.message : undefined);
            }
        };

        var recorderFor = function (key) {
            return function (message, defaultText) {
                var entries = dialogsState[key];
                var entry = null;
                var answer;
                var i;
                for (i = 0; i < entries.length; i++) {
                    if (!entries[i].handled) {
                        entry = entries[i];
                        break;
                    }
                }
                var result = entry && entry.prepareOptions ? entry.prepareOptions.dialogResult : undefined;
                if (entry) {
                    entry.handled = true;
                    entry.actualText = message;
                    if (key === dialogKeys.PROMPT) {
                        entry.defaultText = defaultText;
                    }
                }
                if (key === dialogKeys.CONFIRM) {
                    answer = !!result;
                } else if (key === dialogKeys.PROMPT) {
                    answer = result ? result : null;
                }
                var allHandled = true;
                for (i = 0; i < entries.length; i++) {
                    allHandled = allHandled && entries[i].handled;
                }
                if (allHandled) {
                    window[dialogFunctionNames[key]] = originalDialogs[key];
                }
                return answer;
            };
        };

        var prepareDialog = function (params) {
            var key = params ? params.key : undefined;
            if (typeof key !== "string" || !hasOwn(dialogFunctionNames, key)) {
                return undefined;
            }
            var name = dialogFunctionNames[key];
            if (!recorders[key] || window[name] !== recorders[key]) {
                recorders[key] = recorders[key] || recorderFor(key);
                originalDialogs[key] = window[name];
                window[name] = recorders[key];
            }
            dialogsState[key].push({ prepareOptions: params.options, handled: false });
            return utils.createSuccessResponse();
        };

        // Would hand the runner connection's identity to a page the runner
        // names; there is no store of it here, so it answers nothing.
        var prepareDomain = function () {
            return undefined;
        };

        var commandMap = {
            "web.executeScript": executeScript,
            "web.dialogs.prepare": prepareDialog,
            "web.dialogs.getState": function () {
                return utils.createSuccessResponse({ dialogsState: dialogsState });
            },
            "web.prepareDomain": prepareDomain
        };

        return {
            commandMap: commandMap,
            dialogsState: dialogsState,
            originalDialogs: originalDialogs,
            findTargetElement: findTargetElement,
            processMessage: function (message) {
                if (!message || typeof message !== "object" || typeof message.cmd !== "string" || !hasOwn(commandMap, message.cmd)) {
                    return utils.createFailResponse("unknown command");
                }
                return commandMap[message.cmd](message.params);
            }
        };
    };

    var spaces = build([["common", "constantsGlobal"], ["api", "constants"], ["api", "utils"], ["api", "mainiOS"], ["api", "executor"]]);
    if (!window.app_quorbel_testing_js_agent) {
        window.app_quorbel_testing_js_agent = spaces.api.mainiOS();
    }
})();
