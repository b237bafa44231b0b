// The in-page library of the HTML element model: resolves clause paths to
// elements and performs the element operations the native side asks for.
// ES5.1 only. Injecting it again keeps the existing library and its listeners.
(function (window) {
    'use strict';

    if (window._bvLib) {
        return;
    }

    var CALLBACK_SCHEME = 'bvlibjscallback:';
    var listeners = Object.create(null);

    function isElement(node) {
        return !!node && node.nodeType === 1;
    }

    // One clause text as {kind, key, value}. Keys never hold "=", so the
    // first one ends the key; "=~" asks for containment.
    function parseClause(text) {
        if (typeof text !== 'string') {
            return null;
        }
        var at = text.indexOf('=');
        if (at <= 0) {
            return null;
        }
        var key = text.substring(0, at);
        var value = text.substring(at + 1);
        if (key === 'tagname' || key === 'tagName') {
            return { kind: 'tag', value: value.toLowerCase() };
        }
        if (key === 'index') {
            return { kind: 'index', value: parseInt(value, 10) };
        }
        if (key.substring(0, 2) === '@b') {
            return { kind: 'bool', key: key.substring(2), value: value === 'true' };
        }
        if (value.charAt(0) === '~') {
            return { kind: 'contains', key: key, value: value.substring(1) };
        }
        return { kind: 'equals', key: key, value: value };
    }

    // The attribute as written, else the element's property of that name
    // (the live value of an input, the default type of one without "type").
    function valueOf(element, key) {
        var attribute = element.getAttribute(key);
        if (attribute !== null) {
            return attribute;
        }
        var property = element[key];
        if (typeof property === 'string' || typeof property === 'number' || typeof property === 'boolean') {
            return String(property);
        }
        return null;
    }

    function matches(element, clauses) {
        for (var i = 0; i < clauses.length; i++) {
            var clause = clauses[i];
            var value;
            switch (clause.kind) {
            case 'tag':
                if (element.tagName.toLowerCase() !== clause.value) {
                    return false;
                }
                break;
            case 'bool':
                if (!!element[clause.key] !== clause.value) {
                    return false;
                }
                break;
            case 'equals':
                if (valueOf(element, clause.key) !== clause.value) {
                    return false;
                }
                break;
            case 'contains':
                value = valueOf(element, clause.key);
                if (value === null || value.indexOf(clause.value) < 0) {
                    return false;
                }
                break;
            }
        }
        return true;
    }

    // The document searched below `root`: a frame's own content document
    // (none for another origin's frame), else the root itself.
    function searchRoot(root) {
        if (isElement(root)) {
            var tag = root.tagName.toLowerCase();
            if (tag === 'iframe' || tag === 'frame') {
                try {
                    return root.contentDocument || null;
                } catch (e) {
                    return null;
                }
            }
        }
        return root;
    }

    function documentOf(node) {
        return node.nodeType === 9 ? node : node.ownerDocument;
    }

    // Whether `node` is one of the searched roots or below one. The roots of
    // one document are searched apart and in document order, so only the
    // latest of its document can hold it.
    function isWithinSearched(searched, node) {
        var owner = documentOf(node);
        for (var i = searched.length - 1; i >= 0; i--) {
            if (documentOf(searched[i]) === owner) {
                return searched[i] === node || searched[i].contains(node);
            }
        }
        return false;
    }

    function findStep(roots, texts) {
        var clauses = [];
        var index = null;
        var tag = '*';
        var i;
        for (i = 0; i < texts.length; i++) {
            var clause = parseClause(texts[i]);
            if (!clause) {
                return [];
            }
            if (clause.kind === 'index') {
                index = clause.value;
            } else {
                if (clause.kind === 'tag') {
                    tag = clause.value;
                }
                clauses.push(clause);
            }
        }
        // The roots come in document order, so one inside a root searched
        // before adds nothing new, and the matches of the rest follow each
        // other in document order too: each element is counted once.
        var found = [];
        var searched = [];
        for (i = 0; i < roots.length; i++) {
            var root = searchRoot(roots[i]);
            if (!root || !root.getElementsByTagName || isWithinSearched(searched, root)) {
                continue;
            }
            searched.push(root);
            var candidates = root.getElementsByTagName(tag);
            for (var j = 0; j < candidates.length; j++) {
                if (matches(candidates[j], clauses)) {
                    found.push(candidates[j]);
                }
            }
        }
        if (index === null) {
            return found;
        }
        return isNaN(index) || index < 0 || index >= found.length ? [] : [found[index]];
    }

    function allElements(path) {
        if (!(path instanceof Array)) {
            return [];
        }
        var current = [window.document];
        for (var i = 0; i < path.length && current.length > 0; i++) {
            if (!(path[i] instanceof Array)) {
                return [];
            }
            current = findStep(current, path[i]);
        }
        return current;
    }

    function parsePath(json) {
        try {
            return JSON.parse(json);
        } catch (e) {
            return null;
        }
    }

    // The step that finds the element again within its own document.
    function stepFor(element) {
        var tag = element.tagName.toLowerCase();
        var all = element.ownerDocument.getElementsByTagName(tag);
        var id = element.getAttribute('id');
        if (id) {
            var sameId = 0;
            for (var i = 0; i < all.length; i++) {
                if (all[i].getAttribute('id') === id) {
                    sameId++;
                }
            }
            if (sameId === 1) {
                return ['tagName=' + tag, 'id=' + id];
            }
        }
        for (var j = 0; j < all.length; j++) {
            if (all[j] === element) {
                return ['tagName=' + tag, 'index=' + j];
            }
        }
        return ['tagName=' + tag];
    }

    function frameOf(element) {
        try {
            var view = element.ownerDocument.defaultView;
            return view && view !== window ? view.frameElement : null;
        } catch (e) {
            return null;
        }
    }

    function clausesFor(element) {
        var frame = frameOf(element);
        var path = frame ? clausesFor(frame) : [];
        path.push(stepFor(element));
        return path;
    }

    // The box in the top page's visible area, across same-origin frames.
    function rectangleOf(element) {
        var box = element.getBoundingClientRect();
        var left = box.left;
        var top = box.top;
        for (var frame = frameOf(element); frame; frame = frameOf(frame)) {
            var outer = frame.getBoundingClientRect();
            left += outer.left + (frame.clientLeft || 0);
            top += outer.top + (frame.clientTop || 0);
        }
        return { left: left, top: top, width: box.width, height: box.height };
    }

    function plainEvent(element, name) {
        var event = element.ownerDocument.createEvent('Event');
        event.initEvent(name, true, true);
        return event;
    }

    function mouseEvent(element, name) {
        var event = element.ownerDocument.createEvent('MouseEvents');
        var view = element.ownerDocument.defaultView;
        event.initMouseEvent(name, true, true, view, 1, 0, 0, 0, 0, false, false, false, false, 0, null);
        return event;
    }

    // Each call through its own frame, so that callbacks fired together
    // all reach the native side.
    function callBack(handle) {
        var frame = window.document.createElement('iframe');
        frame.style.display = 'none';
        frame.src = CALLBACK_SCHEME + handle;
        (window.document.body || window.document.documentElement).appendChild(frame);
        window.setTimeout(function () {
            if (frame.parentNode) {
                frame.parentNode.removeChild(frame);
            }
        }, 0);
    }

    // A condition is an expression over `event` and `element`; one that
    // throws does not hold.
    function conditionFor(text) {
        if (typeof text !== 'string' || text === '') {
            return function () { return true; };
        }
        var test;
        try {
            test = new Function('event', 'element', 'return (' + text + ');');
        } catch (e) {
            return null;
        }
        return function (event, element) {
            try {
                return !!test(event, element);
            } catch (e) {
                return false;
            }
        };
    }

    window._bvLib = {
        findElementByJSON: function (json) {
            var found = allElements(parsePath(json));
            return found.length > 0 ? found[0] : null;
        },

        allElementsByJSON: function (json) {
            return allElements(parsePath(json));
        },

        getRectangle: function (element) {
            if (!isElement(element)) {
                return 'ERROR: no element';
            }
            return JSON.stringify(rectangleOf(element));
        },

        buildClauses: function (element) {
            if (!isElement(element)) {
                return 'ERROR: no element';
            }
            return JSON.stringify(clausesFor(element));
        },

        tap: function (element) {
            if (!isElement(element)) {
                return false;
            }
            if (typeof element.focus === 'function') {
                element.focus();
            }
            element.dispatchEvent(mouseEvent(element, 'mousedown'));
            element.dispatchEvent(mouseEvent(element, 'mouseup'));
            element.dispatchEvent(mouseEvent(element, 'click'));
            return true;
        },

        addEventListener: function (element, name, handle, condition) {
            if (!isElement(element) || typeof name !== 'string' || typeof handle !== 'string') {
                return false;
            }
            var holds = conditionFor(condition);
            if (!holds) {
                return false;
            }
            var known = listeners[handle];
            if (known) {
                known.element.removeEventListener(known.name, known.listener, false);
            }
            var listener = function (event) {
                if (holds(event, element)) {
                    callBack(handle);
                }
            };
            element.addEventListener(name, listener, false);
            listeners[handle] = { element: element, name: name, listener: listener };
            return true;
        },

        removeEventListener: function (handle) {
            var known = listeners[handle];
            if (!known) {
                return false;
            }
            known.element.removeEventListener(known.name, known.listener, false);
            delete listeners[handle];
            return true;
        },

        invokeBasicEvent: function (name, element) {
            if (!isElement(element)) {
                return false;
            }
            return element.dispatchEvent(plainEvent(element, name));
        },

        submitContainingForm: function (element) {
            var form = isElement(element) ? element.form : null;
            for (var node = element; !form && isElement(node); node = node.parentNode) {
                if (node.tagName.toLowerCase() === 'form') {
                    form = node;
                }
            }
            if (!form) {
                return false;
            }
            form.submit();
            return true;
        }
    };
}(window));
